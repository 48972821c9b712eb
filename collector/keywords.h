#pragma once
// The automatic keywords of an article: the site's keyword rules (table KeyWord) matched against
// its text.

#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::collector {

class Keywords {
 public:
  explicit Keywords(frame::Frame& frame) : frame_(frame) {}

  // "|" + each matching word or alternative + "|", or "|" + DefaultKey + "|" when none matches.
  // Failures are reported under "zolcode.zolf_autokey" and give Empty.
  Variant Zolf_AutoKey(const Variant& strContent, const Variant& DefaultKey);
  // The same for C++ callers; failures raise.
  std::u16string find(std::u16string_view text, std::u16string_view defaultKey);

 private:
  frame::Frame& frame_;
};

// Whether a rule word (or "+" group, every word of which must occur) occurs in `text`, case
// ignored. An empty word never does.
bool ruleMatches(std::u16string_view text, std::u16string_view rule);

}  // namespace vaxor::collector
