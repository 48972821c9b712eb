// The members of vaxor.ASPFTP as pages call them by name: argument conversion and results.

#include "ftp/aspftp.h"
#include "host/runtime.h"

namespace vaxor::aspftp {
namespace {

// Builds the name-keyed member table through which pages reach an ASPFTP object. Each method entry
// converts the page's Variant arguments with the runtime's CStr, CInt, CLng and CBool conversions,
// calls the matching ASPFTP member, and wraps its result back into a Variant. Properties pair a
// reader with a writer, and a writer returns an empty Variant because a property put yields
// nothing. The table is assembled once by buildTable and handed out by members() for every object.
std::u16string text(const Variant& v) {
  return rt::CStr(v);
}
// Narrows whatever CInt yields to 16 bits with a plain cast; this helper adds no range check of
// its own.
int16_t int16(const Variant& v) {
  return static_cast<int16_t>(rt::CInt(v));
}
int32_t int32(const Variant& v) {
  return rt::CLng(v);
}

using Table = MemberTable<ASPFTP>;

// A text property whose writer trims.
void textProperty(Table& t, std::u16string_view name, const std::u16string& (ASPFTP::*get)() const,
                  void (ASPFTP::*set)(std::u16string_view)) {
  // The member pointers are captured by value, so each lambda stays valid after this helper
  // returns. The writer passes the converted text on unchanged and leaves any further handling to
  // the setter.
  t.property(
      name, [get](ASPFTP& o, Args&) { return Variant((o.*get)()); },
      [set](ASPFTP& o, Args& a) {
        (o.*set)(text(a.newValue()));
        return Variant();
      });
}

// The table is returned by value and kept in the function-local static of members(), so this runs
// at most once per process.
Table buildTable() {
  Table t;
  // One-shot operations.
  t.method(u"bQGetFile", 7, [](ASPFTP& o, Args& a) {
    // The first five arguments go over as text, the sixth as a 32-bit number and the seventh as a
    // Boolean.
    return Variant(o.bQGetFile(text(a[0]), text(a[1]), text(a[2]), text(a[3]), text(a[4]),
                               int32(a[5]), rt::CBool(a[6])));
  });
  t.method(u"bQPutFile", 6, [](ASPFTP& o, Args& a) {
    return Variant(
        o.bQPutFile(text(a[0]), text(a[1]), text(a[2]), text(a[3]), text(a[4]), int32(a[5])));
  });
  t.method(u"bQRemoveDir", 4, [](ASPFTP& o, Args& a) {
    return Variant(o.bQRemoveDir(text(a[0]), text(a[1]), text(a[2]), text(a[3])));
  });
  t.method(u"bQMakeDir", 4, [](ASPFTP& o, Args& a) {
    return Variant(o.bQMakeDir(text(a[0]), text(a[1]), text(a[2]), text(a[3])));
  });
  t.method(u"bQRename", 5, [](ASPFTP& o, Args& a) {
    return Variant(o.bQRename(text(a[0]), text(a[1]), text(a[2]), text(a[3]), text(a[4])));
  });
  t.method(u"bQDeleteFile", 4, [](ASPFTP& o, Args& a) {
    return Variant(o.bQDeleteFile(text(a[0]), text(a[1]), text(a[2]), text(a[3])));
  });

  // Listings.
  t.method(u"sGetDirName", 1,
           [](ASPFTP& o, Args& a) { return Variant(o.sGetDirName(int16(a[0]))); });
  t.method(u"lGetDirCount", 0, [](ASPFTP& o, Args&) { return Variant(o.lGetDirCount()); });
  // With the {0, 2} form the lambda still reads a[0] and a[1], so what an omitted argument holds
  // is decided by Args.
  t.method(u"bGetDir", {0, 2},
           [](ASPFTP& o, Args& a) { return Variant(o.bGetDir(text(a[0]), int16(a[1]))); });
  t.method(u"sListDir", {0, 2},
           [](ASPFTP& o, Args& a) { return Variant(o.sListDir(text(a[0]), int16(a[1]))); });
  t.method(u"sListDirAll", {0, 2},
           [](ASPFTP& o, Args& a) { return Variant(o.sListDirAll(text(a[0]), int16(a[1]))); });
  t.method(u"bDisconnect", 0, [](ASPFTP& o, Args&) { return Variant(o.bDisconnect()); });

  // Properties.
  t.property(
      u"lFileAccess", [](ASPFTP& o, Args&) { return Variant(o.lFileAccess()); },
      [](ASPFTP& o, Args& a) {
        o.setFileAccess(int32(a.newValue()));
        return Variant();
      });
  t.property(
      u"lAccessType", [](ASPFTP& o, Args&) { return Variant(o.lAccessType()); },
      [](ASPFTP& o, Args& a) {
        o.setAccessType(int32(a.newValue()));
        return Variant();
      });
  textProperty(t, u"sProxyName", &ASPFTP::sProxyName, &ASPFTP::setProxyName);
  textProperty(t, u"sProxyBypass", &ASPFTP::sProxyBypass, &ASPFTP::setProxyBypass);
  // sError, lErrorNum and sErrorDesc get nullptr as their writer, so a page can only read them.
  t.property(
      u"sError", [](ASPFTP& o, Args&) { return Variant(o.sError()); }, nullptr);
  t.property(
      u"lErrorNum", [](ASPFTP& o, Args&) { return Variant(o.lErrorNum()); }, nullptr);
  t.property(
      u"sErrorDesc", [](ASPFTP& o, Args&) { return Variant(o.sErrorDesc()); }, nullptr);
  textProperty(t, u"sServerName", &ASPFTP::sServerName, &ASPFTP::setServerName);
  textProperty(t, u"sUserID", &ASPFTP::sUserID, &ASPFTP::setUserID);
  textProperty(t, u"sPassword", &ASPFTP::sPassword, &ASPFTP::setPassword);
  // The reader widens the 16-bit port with brace initialization, which cannot narrow. The writer
  // narrows the page's value back to 16 bits.
  t.property(
      u"sPort", [](ASPFTP& o, Args&) { return Variant(int32_t{o.sPort()}); },
      [](ASPFTP& o, Args& a) {
        o.setPort(int16(a.newValue()));
        return Variant();
      });
  t.property(
      u"bPassiveMode", [](ASPFTP& o, Args&) { return Variant(o.bPassiveMode()); },
      [](ASPFTP& o, Args& a) {
        o.setPassiveMode(rt::CBool(a.newValue()));
        return Variant();
      });
  t.property(
      u"bOverWrite", [](ASPFTP& o, Args&) { return Variant(o.bOverWrite()); },
      [](ASPFTP& o, Args& a) {
        o.setOverWrite(rt::CBool(a.newValue()));
        return Variant();
      });
  t.property(
      u"lTransferType", [](ASPFTP& o, Args&) { return Variant(o.lTransferType()); },
      [](ASPFTP& o, Args& a) {
        o.setTransferType(int32(a.newValue()));
        return Variant();
      });

  // The open remote file, connection and single operations.
  t.method(u"bCloseFile", 0, [](ASPFTP& o, Args&) { return Variant(o.bCloseFile()); });
  // sConvertCrLf is static, so the object argument goes unused.
  t.method(u"sConvertCrLf", 1,
           [](ASPFTP&, Args& a) { return Variant(ASPFTP::sConvertCrLf(text(a[0]))); });
  t.method(u"sReadFile", 0, [](ASPFTP& o, Args&) { return Variant(o.sReadFile()); });
  t.method(u"bWriteFile", 1, [](ASPFTP& o, Args& a) { return Variant(o.bWriteFile(text(a[0]))); });
  t.method(u"bOpenFile", 1, [](ASPFTP& o, Args& a) { return Variant(o.bOpenFile(text(a[0]))); });
  t.method(u"bConnect", 0, [](ASPFTP& o, Args&) { return Variant(o.bConnect()); });
  t.method(u"bRename", 2,
           [](ASPFTP& o, Args& a) { return Variant(o.bRename(text(a[0]), text(a[1]))); });
  t.method(u"bGetFile", 2,
           [](ASPFTP& o, Args& a) { return Variant(o.bGetFile(text(a[0]), text(a[1]))); });
  t.method(u"bPutFile", 2,
           [](ASPFTP& o, Args& a) { return Variant(o.bPutFile(text(a[0]), text(a[1]))); });
  t.method(u"bRemoveDir", 1, [](ASPFTP& o, Args& a) { return Variant(o.bRemoveDir(text(a[0]))); });
  t.method(u"bMakeDir", 1, [](ASPFTP& o, Args& a) { return Variant(o.bMakeDir(text(a[0]))); });
  t.method(u"bDeleteFile", 1,
           [](ASPFTP& o, Args& a) { return Variant(o.bDeleteFile(text(a[0]))); });
  t.method(u"bSetCurrentDir", 1,
           [](ASPFTP& o, Args& a) { return Variant(o.bSetCurrentDir(text(a[0]))); });
  t.method(u"sGetCurrentDir", 0, [](ASPFTP& o, Args&) { return Variant(o.sGetCurrentDir()); });
  return t;
}

}  // namespace

// The local static is initialized once and thread-safely on first use. Every ASPFTP then shares
// this one table, returned as the MemberDirectory the caller expects.
const MemberDirectory& ASPFTP::members() const {
  static const Table table = buildTable();
  return table;
}

}  // namespace vaxor::aspftp
