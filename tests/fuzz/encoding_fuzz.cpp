// Bytes in the charsets that pages, label files, harvested pages and query strings come in:
// decoding never fails, and text decoded from code page 936 is encoded back to bytes that decode
// to the same text, as a Server.URLEncode of it does too. UTF-16 text with any code units
// survives UTF-8 and back, lone surrogates aside.

#include <cstdlib>
#include <string>

#include "host/encoding.h"
#include "host/script_error.h"
#include "tests/fuzz/harness.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "web/percent_encoding.h"

using namespace vaxor;

namespace {

constexpr std::string_view kCharsets[] = {"gb2312", "gbk",     "gb18030",  "big5",      "utf-8",
                                          "unicode", "utf-16le", "us-ascii", "iso-8859-1"};

void checkCodePage936(const std::u16string& text) {
  if (text.find(u'\uFFFD') != std::u16string::npos) return;
  const std::string bytes = encodeText(text, "gb2312", Unencodable::Fail);
  if (decodeText(bytes, "gb2312") != text) std::abort();
  const std::string query = toUtf8(urlEncode(text));
  if (decodeText(web::percentDecodeLenient(query, true), "gb2312") != text) std::abort();
  int64_t width = 0;
  for (char16_t c : text) width += charWidth(c);
  if (width != textWidth(text)) std::abort();
}

bool hasLoneSurrogate(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      ++i;
    } else if (text[i] >= 0xD800 && text[i] <= 0xDFFF) {
      return true;
    }
  }
  return false;
}

void checkUtf16(std::string_view bytes) {
  std::u16string text(bytes.size() / 2, u'\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                    static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  }
  const std::u16string back = fromUtf8(toUtf8(text));
  if (!hasLoneSurrogate(text) && back != text) std::abort();
  for (std::string_view charset : kCharsets) {
    (void)encodeText(text, charset, Unencodable::CharacterReference);
    (void)encodeText(text, charset, Unencodable::QuestionMark);
  }
  (void)urlEncode(text);
}

}  // namespace

VAXOR_FUZZ_HARNESS(encoding) {
  fuzz::FuzzInput in(input);
  const uint8_t choice = in.byte();
  const std::string_view bytes = in.rest();
  if (choice == 0xFF) return checkUtf16(bytes);
  const std::string_view charset = kCharsets[choice % std::size(kCharsets)];
  const std::u16string text = decodeText(bytes, charset);
  try {
    (void)encodeText(text, charset, Unencodable::Fail);
  } catch (const ScriptError&) {
  }
  if (charset == "gb2312" || charset == "gbk") checkCodePage936(text);
}
