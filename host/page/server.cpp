/*
 * Server gives pages three services: mapping web paths below webRoot_, URL encoding, and creating
 * objects through factory_. MapPath is purely lexical through mapWebPath. mapInside adds a
 * staysInside check that resolves symbolic links. CreateObject hands the page's context to created
 * objects that are PageObjects.
 */
#include "host/page/server.h"

#include "host/encoding.h"
#include "host/page/web_path.h"
#include "host/runtime.h"

namespace vaxor {

// The factory and context are held by reference and must outlive the Server.
Server::Server(std::filesystem::path webRoot, const ObjectFactory& factory,
               ScriptingContext& context)
    : webRoot_(std::move(webRoot)), factory_(factory), context_(context) {}

std::filesystem::path Server::MapPath(std::u16string_view webPath) const {
  return mapWebPath(webRoot_, webPath);
}

std::filesystem::path Server::mapInside(std::u16string_view webPath, LinkUse use) const {
  std::filesystem::path disk = MapPath(webPath);
  // A lexically clean path can still reach outside through a link; `use` decides whether the last
  // part is followed.
  if (!staysInside(disk, webRoot_, use)) {
    throw ScriptError(kMapPathError, u"Server.MapPath: the path \"" + std::u16string(webPath) +
                                         u"\" leads outside the web root through a symbolic link");
  }
  return disk;
}

std::u16string Server::URLEncode(std::u16string_view text) const { return urlEncode(text); }

ObjectPtr Server::CreateObject(std::u16string_view progId) {
  ObjectPtr object = factory_.create(progId, context_);
  // Objects that are not PageObjects are returned as the factory made them, without OnStartPage.
  if (auto* page = dynamic_cast<PageObject*>(object.get())) page->OnStartPage(context_);
  return object;
}

const MemberDirectory& Server::members() const {
  static const MemberTable<Server> table =
      MemberTable<Server>()
          .method(u"CreateObject", 1,
                  [](Server& s, Args& a) { return Variant(s.CreateObject(rt::text(a[0]))); })
          .method(u"MapPath", 1,
                  [](Server& s, Args& a) {
                    // The script's MapPath uses only the lexical mapping, not mapInside; the disk
                    // path's string() is read as UTF-8.
                    return Variant(fromUtf8(s.MapPath(rt::text(a[0])).string()));
                  })
          .method(u"URLEncode", 1,
                  [](Server& s, Args& a) { return Variant(s.URLEncode(rt::text(a[0]))); });
  return table;
}

}  // namespace vaxor
