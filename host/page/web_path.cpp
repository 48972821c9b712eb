/*
 * mapWebPath splits a web path at either slash, keeps a stack of segment names and appends them to
 * the root. refuse throws HostFailure naming the path. No file system access happens here.
 */
#include "host/page/web_path.h"

#include <vector>

#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor {
namespace {

[[noreturn]] void refuse(std::u16string_view webPath, std::u16string_view why) {
  throw ScriptError(err::HostFailure, u"Server.MapPath: the path \"" + std::u16string(webPath) +
                                          u"\" " + std::u16string(why));
}

}  // namespace

std::filesystem::path mapWebPath(const std::filesystem::path& root, std::u16string_view webPath) {
  if (webPath.find(u'\0') != std::u16string_view::npos) refuse(webPath, u"contains a NUL");
  // Any second character ':' is refused, such as "C:\x", and also "a:b".
  if (webPath.size() >= 2 && webPath[1] == u':') refuse(webPath, u"names a disk, not a web path");
  std::vector<std::u16string_view> segments;
  std::size_t i = 0;
  // The "<=" lets the text after the last separator form a segment. For example "/a/../b" gives
  // "", "a", "..", "b", which becomes root/b; "" runs once with an empty segment.
  while (i <= webPath.size()) {
    std::size_t end = i;
    while (end < webPath.size() && webPath[end] != u'/' && webPath[end] != u'\\') ++end;
    std::u16string_view seg = webPath.substr(i, end - i);
    if (seg == u"..") {
      // ".." on an empty stack is refused, so both "/../x" and "/a/../../x" fail.
      if (segments.empty()) refuse(webPath, u"leaves the web root");
      segments.pop_back();
    } else if (!seg.empty() && seg != u".") {
      segments.push_back(seg);
    }
    i = end + 1;
  }
  std::filesystem::path disk = root;
  for (auto seg : segments) disk /= toUtf8(seg);
  return disk;
}

}  // namespace vaxor
