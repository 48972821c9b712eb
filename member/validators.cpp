/*
 * Input checks and text filters for the member pages. The checks that take a Variant go through
 * textOf, so Null or a value without text yields false or "" rather than raising. HTMLEncode and
 * HTMLDecode rewrite markup and line breaks with rt::Replace. Widths come from charWidth and
 * textWidth.
 */
#include "member/validators.h"

#include <optional>

#include "frame/text_helpers.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::member {
namespace {

bool isDigit(char16_t c) {
  return c >= u'0' && c <= u'9';
}

bool isLowerLetter(char16_t c) {
  return c >= u'a' && c <= u'z';
}

char16_t asciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// The text of an argument for the checks that never raise: Null gives nullopt, so does a value
// that has no text (an object, an array).
std::optional<std::u16string> textOf(const Variant& v) {
  if (v.isNull()) return std::nullopt;
  try {
    return rt::CStr(v);
  } catch (const ScriptError&) {
    return std::nullopt;
  }
}

// Only spaces count: an empty text is blank, a tab is not.
bool blank(std::u16string_view s) {
  return s.find_first_not_of(u' ') == std::u16string_view::npos;
}

}  // namespace

std::u16string Checkstr(std::u16string_view str) {
  return rt::Replace(str, u"'", u"''");
}

bool chkdomain(std::u16string_view domain) {
  if (domain.empty()) return false;
  for (char16_t c : domain) {
    char16_t lower = asciiLower(c);
    if (!isDigit(lower) && !isLowerLetter(lower) && lower != u'-') return false;
  }
  return true;
}

std::u16string ChkBadWords(std::u16string_view text, std::span<const std::u16string> words) {
  std::u16string out(text);
  for (const std::u16string& word : words) {
    if (word.empty()) continue;
    // Words are masked in list order, so a later word is matched against text that an earlier one
    // has already starred.
    out = rt::Replace(out, word, std::u16string(word.size(), u'*'));
  }
  return out;
}

bool isChinese(const Variant& para) {
  auto text = textOf(para);
  if (!text || blank(*text)) return false;
  for (char16_t c : *text) {
    if (charWidth(c) != 2) return false;
  }
  return true;
}

int32_t strLength(std::u16string_view str) {
  return static_cast<int32_t>(textWidth(str));
}

Variant HTMLEncode(const Variant& text, std::span<const std::u16string> badWords) {
  // Checked before rt::CStr so that Null and Empty keep their kind instead of becoming text.
  if (text.isNull() || text.isEmpty() || (text.isString() && text.str().empty())) return text;
  std::u16string s = rt::CStr(text);
  s = rt::Replace(s, u">", u"&gt;");
  s = rt::Replace(s, u"<", u"&lt;");
  // CR goes before the line-feed rules, so "a\r\n\r\nb" becomes "a\n\nb" and then "a</p><p>b".
  s = rt::Replace(s, u"\r", u"");
  s = rt::Replace(s, u"'", u"");
  s = rt::Replace(s, u"\n\n", u"</p><p>");
  // Runs after the paragraph rule, so only the single line feeds left over become "<BR>".
  s = rt::Replace(s, u"\n", u"<BR>");
  return Variant(ChkBadWords(s, badWords));
}

std::u16string HTMLDecode(std::u16string_view text) {
  std::u16string s = rt::Replace(text, u"&gt;", u">");
  s = rt::Replace(s, u"&lt;", u"<");
  s = rt::Replace(s, u"</P><P>", u"\n\n");
  return rt::Replace(s, u"<BR>", u"\n");
}

bool isInteger(const Variant& para) {
  auto text = textOf(para);
  if (!text || blank(*text)) return false;
  for (char16_t c : *text) {
    if (!isDigit(c)) return false;
  }
  return true;
}

bool IsValidTel(const Variant& para) {
  auto text = textOf(para);
  // Length is judged after trimming but characters on the whole text, so a space anywhere still
  // gives false; "555-1234" passes with 8 characters.
  if (!text || rt::Trim(*text).size() < 7) return false;
  for (char16_t c : *text) {
    if (!isDigit(c) && c != u'-') return false;
  }
  return true;
}

std::u16string isValidstring(const Variant& para) {
  auto text = textOf(para);
  if (!text || blank(*text)) return u"";
  for (char16_t c : *text) {
    if (kForbiddenNameCharacters.find(c) != std::u16string_view::npos) {
      // Returns the first forbidden character in text order: "a b%" gives " ".
      return std::u16string(1, c);
    }
  }
  return u"";
}

bool IsValidEmail(std::u16string_view email) {
  return frame::isValidEmail(email);
}

}  // namespace vaxor::member
