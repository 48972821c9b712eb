/*
 * Writes the "[" of each expander tag in a value as "&#91;" so the expander no longer sees a tag
 * there. neutralizeTags walks the value's brackets and asks startsTag whether a table name
 * follows, copying the text between escaped brackets in runs.
 */
#include "markup/tag_guard.h"

#include <array>

namespace vaxor::markup {
namespace {

// The names that follow "[" in the expander's tags, closing forms included.
constexpr std::array<std::u16string_view, 15> kTagNames = {
    u"zolt]",     u"/zolt]",  u"vaxor]",   u"/vaxor]",   u"vaxorec]",
    u"/vaxorec]", u"vaxorc]", u"/vaxorc]", u"vaxoru]",   u"/vaxoru]",
    u"vaxcu]",    u"/vaxcu]", u"vaxeccu]", u"/vaxeccu]", u"ShowSiteMap]"};

bool startsTag(std::u16string_view rest) {
  for (std::u16string_view name : kTagNames) {
    // The comparison keeps case, so "[ZOLT]" or "[showsitemap]" is left as it stands.
    if (rest.starts_with(name)) return true;
  }
  return false;
}

}  // namespace

std::u16string neutralizeTags(std::u16string_view value) {
  std::size_t bracket = value.find(u'[');
  // A value with no "[" comes back as a plain copy, without building the output in runs.
  if (bracket == std::u16string_view::npos) return std::u16string(value);
  std::u16string out;
  out.reserve(value.size() + 8);
  std::size_t copied = 0;
  for (; bracket != std::u16string_view::npos; bracket = value.find(u'[', bracket + 1)) {
    if (!startsTag(value.substr(bracket + 1))) continue;
    out.append(value, copied, bracket - copied);
    out.append(u"&#91;");
    // Only the bracket is skipped: the tag name after it is copied with the next run or the final
    // append.
    copied = bracket + 1;
  }
  out.append(value, copied);
  return out;
}

}  // namespace vaxor::markup
