/*
 * Text helpers for project markers: cutting a region or value between two markers, the guide
 * page's previews of those cuts, removing a block, escaping text for a regular expression, and
 * resolving a found link against its page's head and folder.
 */
#include "collector/markers.h"

#include <vector>

#include "host/runtime.h"

namespace vaxor::collector {
namespace {

constexpr auto npos = std::u16string_view::npos;

}  // namespace

std::optional<std::u16string> listRange(std::u16string_view html, std::u16string_view begin,
                                        std::u16string_view end) {
  const std::size_t b = html.find(begin);
  if (b == npos) return std::nullopt;
  // The end is looked for from the character after the start of begin, and every occurrence of
  // begin in the region is removed: "x<ul><li>a</li></ul>" with "<ul>" and "</ul>" gives
  // "<li>a</li>".
  const std::size_t e = html.find(end, b + 1);
  if (e == npos) return std::nullopt;
  return rt::Replace(html.substr(b, e - b), begin, u"");
}

std::optional<std::u16string> valueBetween(std::u16string_view html, std::u16string_view begin,
                                           std::u16string_view end) {
  const std::size_t b = html.find(begin);
  if (b == npos) return std::nullopt;
  const std::size_t e = html.find(end, b + begin.size());
  if (e == npos) return std::nullopt;
  return std::u16string(html.substr(b + begin.size(), e - b - begin.size()));
}

std::u16string guideListRange(std::u16string_view html, std::u16string_view begin,
                              std::u16string_view end) {
  if (begin.empty() || end.empty()) return std::u16string(kNoMarkersSet);
  return listRange(html, begin, end).value_or(std::u16string(kNothingFound));
}

std::u16string guideFilter(std::u16string_view html, std::u16string_view begin,
                           std::u16string_view end) {
  if (begin.empty() || end.empty()) return std::u16string(kNoMarkersSet);
  std::u16string out;
  std::size_t from = 0;
  while (true) {
    const std::size_t b = html.find(begin, from);
    if (b == npos) break;
    const std::size_t e = html.find(end, b + begin.size());
    if (e == npos) break;
    out += rt::Replace(html.substr(b, e - b), begin, u"");
    out += u"\r\n";
    // Searching resumes after each end marker, so regions never overlap and each is followed by
    // "\r\n".
    from = e + end.size();
  }
  if (out.empty()) return std::u16string(kNothingFound);
  return out;
}

std::u16string removeBlock(std::u16string_view str1, std::u16string_view str2,
                           std::u16string_view content) {
  const int32_t p1 = rt::InStr(content, str1);
  const int32_t p2 = rt::InStr(content, str2);
  // Positions are 1-based with 0 for absent, so a missing str2, or one not after str1, leaves
  // content unchanged, and a missing str1 cuts from the start: "abXcdYef" with "X" and "Y" gives
  // "abef".
  if (p2 <= p1) return std::u16string(content);
  std::u16string out(content.substr(0, p1 > 0 ? p1 - 1 : 0));
  const std::size_t after = static_cast<std::size_t>(p2 - 1) + str2.size();
  if (after < content.size()) out += content.substr(after);
  return out;
}

std::u16string expressionSafe(std::u16string_view text) {
  // Only these characters are escaped; "]" and "}" are left as they are.
  constexpr std::u16string_view kSpecial = u"\\$()*+.[?^{|";
  std::u16string out;
  out.reserve(text.size() + text.size() / 8);
  for (char16_t c : text) {
    if (kSpecial.find(c) != npos) out += u'\\';
    out += c;
  }
  return out;
}

PageBase pageBaseOf(std::u16string_view address) {
  const std::size_t scheme = address.find(u"//");
  const std::size_t hostEnd =
      scheme == npos ? address.find(u'/') : address.find(u'/', scheme + 2);
  PageBase base;
  if (hostEnd == npos) {
    base.head = address;
    base.folder = u"/";
    return base;
  }
  base.head = address.substr(0, hostEnd);
  base.folder = address.substr(hostEnd, address.rfind(u'/') + 1 - hostEnd);
  return base;
}

std::u16string absoluteLink(std::u16string_view str, std::u16string_view folder,
                            std::u16string_view head) {
  if (str.starts_with(u"http://")) return std::u16string(str);
  std::u16string out(head);
  if (str.starts_with(u"/")) return out.append(str);
  if (!str.starts_with(u"../")) return out.append(folder).append(str);
  // Every "../" in str counts wherever it stands; that many folder names are dropped from the end
  // and the text after the last "../" is appended: folder "/a/b/c/" with "../../x.htm" gives head
  // + "/a/x.htm".
  std::size_t ups = 0;
  for (std::size_t at = str.find(u"../"); at != npos; at = str.find(u"../", at + 3)) ++ups;
  std::vector<std::u16string_view> folders;
  for (std::size_t at = 0; at < folder.size();) {
    std::size_t slash = folder.find(u'/', at);
    if (slash == npos) slash = folder.size();
    if (slash > at) folders.push_back(folder.substr(at, slash - at));
    at = slash + 1;
  }
  for (std::size_t i = 0; i + ups < folders.size(); ++i) out.append(u"/").append(folders[i]);
  return out.append(str.substr(str.rfind(u"../") + 2));
}

}  // namespace vaxor::collector
