/*
 * Registers the FTP mirror operations on the component's FtpMirror part. Two helpers wrap a
 * pointer to a member function in a lambda, one for the two-argument list operations and one for
 * the seven-argument server operations, so each registration takes one line. bianli and
 * ClearFTPSession are added directly. All of them return an empty Variant.
 */
#include "component/members.h"
#include "component/parts.h"

namespace vaxor::component {
namespace {

using ListMethod = void (aspftp::FtpMirror::*)(const Variant&, const Variant&);
using ServerMethod = void (aspftp::FtpMirror::*)(const Variant&, const Variant&, const Variant&,
                                                 const Variant&, const Variant&, const Variant&,
                                                 const Variant&);

// The lambda captures the member pointer by value and calls it on the ftpMirror part of whichever
// component object invokes it, so one registration serves every instance.
void addListMethod(ComponentMembers& table, std::u16string_view name, ListMethod method) {
  table.method(name, 2, [method](Zolcode4& z, Args& a) {
    (z.parts().ftpMirror.*method)(a[0], a[1]);
    return Variant();
  });
}

void addServerMethod(ComponentMembers& table, std::u16string_view name, ServerMethod method) {
  table.method(name, 7, [method](Zolcode4& z, Args& a) {
    (z.parts().ftpMirror.*method)(a[0], a[1], a[2], a[3], a[4], a[5], a[6]);
    return Variant();
  });
}

}  // namespace

void addFtpMirrorMembers(ComponentMembers& table) {
  // Passing a member whose signature differs from ListMethod or ServerMethod fails to compile.
  addListMethod(table, u"MakeFTPFold", &aspftp::FtpMirror::MakeFTPFold);
  addListMethod(table, u"RemoveFTPFold", &aspftp::FtpMirror::RemoveFTPFold);
  addListMethod(table, u"MakeFTPFile", &aspftp::FtpMirror::MakeFTPFile);
  addListMethod(table, u"RemoveFTPFile", &aspftp::FtpMirror::RemoveFTPFile);
  addServerMethod(table, u"MakeFold", &aspftp::FtpMirror::MakeFold);
  addServerMethod(table, u"RemoveFold", &aspftp::FtpMirror::RemoveFold);
  addServerMethod(table, u"MakeFile", &aspftp::FtpMirror::MakeFile);
  addServerMethod(table, u"RemoveFile", &aspftp::FtpMirror::RemoveFile);
  table
      .method(u"bianli", 1,
              [](Zolcode4& z, Args& a) {
                z.parts().ftpMirror.bianli(a.ref(0));
                return Variant();
              })
      .method(u"ClearFTPSession", 0, [](Zolcode4& z, Args&) {
        z.parts().ftpMirror.ClearFTPSession();
        return Variant();
      });
}

}  // namespace vaxor::component
