#include "host/page/server.h"

#include <vector>

#include "host/encoding.h"
#include "host/runtime.h"

namespace vaxor {
namespace {

[[noreturn]] void refuse(std::u16string_view webPath, std::u16string_view why) {
  throw ScriptError(kMapPathError, u"Server.MapPath: the path \"" + std::u16string(webPath) +
                                       u"\" " + std::u16string(why));
}

}  // namespace

Server::Server(std::filesystem::path webRoot, const ObjectFactory& factory,
               ScriptingContext& context)
    : webRoot_(std::move(webRoot)), factory_(factory), context_(context) {}

std::filesystem::path Server::MapPath(std::u16string_view webPath) const {
  if (webPath.find(u'\0') != std::u16string_view::npos) refuse(webPath, u"contains a NUL");
  if (webPath.size() >= 2 && webPath[1] == u':') refuse(webPath, u"names a disk, not a web path");
  std::vector<std::u16string_view> segments;
  std::size_t i = 0;
  while (i <= webPath.size()) {
    std::size_t end = i;
    while (end < webPath.size() && webPath[end] != u'/' && webPath[end] != u'\\') ++end;
    std::u16string_view seg = webPath.substr(i, end - i);
    if (seg == u"..") {
      if (segments.empty()) refuse(webPath, u"leaves the web root");
      segments.pop_back();
    } else if (!seg.empty() && seg != u".") {
      segments.push_back(seg);
    }
    i = end + 1;
  }
  std::filesystem::path disk = webRoot_;
  for (auto seg : segments) disk /= toUtf8(seg);
  return disk;
}

std::u16string Server::URLEncode(std::u16string_view text) const { return urlEncode(text); }

ObjectPtr Server::CreateObject(std::u16string_view progId) {
  ObjectPtr object = factory_.create(progId, context_);
  if (auto* page = dynamic_cast<PageObject*>(object.get())) page->OnStartPage(context_);
  return object;
}

Variant Server::invoke(std::u16string_view name, CallKind kind, std::span<Variant> args) {
  static const MemberTable<Server> table =
      MemberTable<Server>()
          .method(u"CreateObject",
                  [](Server& s, Args& a) { return Variant(s.CreateObject(rt::text(a[0]))); })
          .method(u"MapPath",
                  [](Server& s, Args& a) {
                    return Variant(fromUtf8(s.MapPath(rt::text(a[0])).string()));
                  })
          .method(u"URLEncode",
                  [](Server& s, Args& a) { return Variant(s.URLEncode(rt::text(a[0]))); });
  return table.invoke(*this, name, kind, args);
}

}  // namespace vaxor
