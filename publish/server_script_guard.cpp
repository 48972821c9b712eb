#include "publish/server_script_guard.h"

#include <array>
#include <string_view>

#include "host/runtime.h"
#include "markup/tag_scan.h"

namespace vaxor::publish {
namespace {

constexpr std::array<std::u16string_view, 3> kOpeners = {u"<%", u"runat", u"<!--#"};

char16_t asciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? c + (u'a' - u'A') : c;
}

bool opensAt(std::u16string_view text, std::size_t at, std::u16string_view opener) {
  if (text.size() - at < opener.size()) return false;
  for (std::size_t i = 0; i < opener.size(); ++i) {
    if (asciiLower(text[at + i]) != opener[i]) return false;
  }
  return true;
}

// Rewrites every opener of `text` in one pass: its first character is kept, then `insert`
// (nothing when empty) comes, or the first character is written as `&#N;`.
void rewriteOpeners(std::u16string& text, std::u16string_view insert) {
  std::u16string out;
  std::size_t copied = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    for (std::u16string_view opener : kOpeners) {
      if (!opensAt(text, at, opener)) continue;
      out.append(text, copied, at - copied);
      if (insert.empty()) {
        out += u"&#" + rt::CStr(Variant(static_cast<int32_t>(text[at]))) + u";";
      } else {
        out += text[at];
        out += insert;
      }
      copied = at + 1;
      break;
    }
  }
  if (copied == 0) return;
  out.append(text, copied);
  text = std::move(out);
}

}  // namespace

ServerScriptGuard::ServerScriptGuard(std::mt19937_64& random) {
  // Private-use characters around a random number: nothing stored in the database can repeat it.
  marker_ = u"\uE000" + rt::Hex(static_cast<int64_t>(random() & 0x7FFFFFFF)) +
            rt::Hex(static_cast<int64_t>(random() & 0x7FFFFFFF)) + u"\uE001";
}

void ServerScriptGuard::protectTemplate(std::u16string& text) const {
  rewriteOpeners(text, marker_);
}

void ServerScriptGuard::finishPage(std::u16string& text) const {
  rewriteOpeners(text, u"");
  markup::replaceAll(text, marker_, u"");
}

}  // namespace vaxor::publish
