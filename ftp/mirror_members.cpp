/*
 * Adds FtpMirror's page-callable methods to the component member table. Each entry forwards the
 * page's arguments to the component's ftpMirror part and returns an empty Variant, since these
 * calls yield no value.
 */
#include "frame/members.h"
#include "frame/parts.h"

namespace vaxor {
namespace {

using ListMethod = void (FtpMirror::*)(const Variant&, const Variant&);
using ServerMethod = void (FtpMirror::*)(const Variant&, const Variant&, const Variant&,
                                         const Variant&, const Variant&, const Variant&,
                                         const Variant&);

// Registered with two arguments: the list and its names.
void addListMethod(ComponentMembers& table, std::u16string_view name, ListMethod method) {
  table.method(name, 2, [method](Zolcode4& z, Args& a) {
    (z.parts().ftpMirror.*method)(a[0], a[1]);
    return Variant();
  });
}

// Registered with seven arguments: list, names, server, user, password, port and label.
void addServerMethod(ComponentMembers& table, std::u16string_view name, ServerMethod method) {
  table.method(name, 7, [method](Zolcode4& z, Args& a) {
    (z.parts().ftpMirror.*method)(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    return Variant();
  });
}

}  // namespace

void addFtpMirrorMembers(ComponentMembers& table) {
  addListMethod(table, u"MakeFTPFold", &FtpMirror::MakeFTPFold);
  addListMethod(table, u"RemoveFTPFold", &FtpMirror::RemoveFTPFold);
  addListMethod(table, u"MakeFTPFile", &FtpMirror::MakeFTPFile);
  addListMethod(table, u"RemoveFTPFile", &FtpMirror::RemoveFTPFile);
  addServerMethod(table, u"MakeFold", &FtpMirror::MakeFold);
  addServerMethod(table, u"RemoveFold", &FtpMirror::RemoveFold);
  addServerMethod(table, u"MakeFile", &FtpMirror::MakeFile);
  addServerMethod(table, u"RemoveFile", &FtpMirror::RemoveFile);
  table
      .method(u"bianli", 1,
              [](Zolcode4& z, Args& a) {
                // ref(0) passes the argument itself, so the normalized path that bianli writes
                // back reaches the page's variable.
                z.parts().ftpMirror.bianli(a.ref(0));
                return Variant();
              })
      .method(u"ClearFTPSession", 0, [](Zolcode4& z, Args&) {
        z.parts().ftpMirror.ClearFTPSession();
        return Variant();
      });
}

}  // namespace vaxor
