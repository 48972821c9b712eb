// The members of vaxor.ASPFTP as pages call them by name: argument conversion and results.

#include "ftp/aspftp.h"
#include "host/runtime.h"

namespace vaxor::aspftp {
namespace {

std::u16string text(const Variant& v) {
  return rt::CStr(v);
}
int16_t int16(const Variant& v) {
  return static_cast<int16_t>(rt::CInt(v));
}
int32_t int32(const Variant& v) {
  return rt::CLng(v);
}

// The value of a property write: the last argument.
const Variant& newValue(Args& a) {
  a.require(1);
  return a[a.size() - 1];
}

using Table = MemberTable<ASPFTP>;

// A text property whose writer trims.
void textProperty(Table& t, std::u16string_view name, const std::u16string& (ASPFTP::*get)() const,
                  void (ASPFTP::*set)(std::u16string_view)) {
  t.property(
      name, [get](ASPFTP& o, Args&) { return Variant((o.*get)()); },
      [set](ASPFTP& o, Args& a) {
        (o.*set)(text(newValue(a)));
        return Variant();
      });
}

Table buildTable() {
  Table t;
  // One-shot operations.
  t.method(u"bQGetFile", [](ASPFTP& o, Args& a) {
    a.require(7);
    return Variant(o.bQGetFile(text(a[0]), text(a[1]), text(a[2]), text(a[3]), text(a[4]),
                               int32(a[5]), rt::CBool(a[6])));
  });
  t.method(u"bQPutFile", [](ASPFTP& o, Args& a) {
    a.require(6);
    return Variant(
        o.bQPutFile(text(a[0]), text(a[1]), text(a[2]), text(a[3]), text(a[4]), int32(a[5])));
  });
  t.method(u"bQRemoveDir", [](ASPFTP& o, Args& a) {
    a.require(4);
    return Variant(o.bQRemoveDir(text(a[0]), text(a[1]), text(a[2]), text(a[3])));
  });
  t.method(u"bQMakeDir", [](ASPFTP& o, Args& a) {
    a.require(4);
    return Variant(o.bQMakeDir(text(a[0]), text(a[1]), text(a[2]), text(a[3])));
  });
  t.method(u"bQRename", [](ASPFTP& o, Args& a) {
    a.require(5);
    return Variant(o.bQRename(text(a[0]), text(a[1]), text(a[2]), text(a[3]), text(a[4])));
  });
  t.method(u"bQDeleteFile", [](ASPFTP& o, Args& a) {
    a.require(4);
    return Variant(o.bQDeleteFile(text(a[0]), text(a[1]), text(a[2]), text(a[3])));
  });

  // Listings.
  t.method(u"sGetDirName", [](ASPFTP& o, Args& a) {
    a.require(1);
    return Variant(o.sGetDirName(int16(a[0])));
  });
  t.method(u"lGetDirCount", [](ASPFTP& o, Args&) { return Variant(o.lGetDirCount()); });
  t.method(u"bGetDir",
           [](ASPFTP& o, Args& a) { return Variant(o.bGetDir(text(a[0]), int16(a[1]))); });
  t.method(u"sListDir",
           [](ASPFTP& o, Args& a) { return Variant(o.sListDir(text(a[0]), int16(a[1]))); });
  t.method(u"sListDirAll",
           [](ASPFTP& o, Args& a) { return Variant(o.sListDirAll(text(a[0]), int16(a[1]))); });
  t.method(u"bDisconnect", [](ASPFTP& o, Args&) { return Variant(o.bDisconnect()); });

  // Properties.
  t.property(
      u"lFileAccess", [](ASPFTP& o, Args&) { return Variant(o.lFileAccess()); },
      [](ASPFTP& o, Args& a) {
        o.setFileAccess(int32(newValue(a)));
        return Variant();
      });
  t.property(
      u"lAccessType", [](ASPFTP& o, Args&) { return Variant(o.lAccessType()); },
      [](ASPFTP& o, Args& a) {
        o.setAccessType(int32(newValue(a)));
        return Variant();
      });
  textProperty(t, u"sProxyName", &ASPFTP::sProxyName, &ASPFTP::setProxyName);
  textProperty(t, u"sProxyBypass", &ASPFTP::sProxyBypass, &ASPFTP::setProxyBypass);
  t.property(
      u"sError", [](ASPFTP& o, Args&) { return Variant(o.sError()); }, nullptr);
  t.property(
      u"lErrorNum", [](ASPFTP& o, Args&) { return Variant(o.lErrorNum()); }, nullptr);
  t.property(
      u"sErrorDesc", [](ASPFTP& o, Args&) { return Variant(o.sErrorDesc()); }, nullptr);
  textProperty(t, u"sServerName", &ASPFTP::sServerName, &ASPFTP::setServerName);
  textProperty(t, u"sUserID", &ASPFTP::sUserID, &ASPFTP::setUserID);
  textProperty(t, u"sPassword", &ASPFTP::sPassword, &ASPFTP::setPassword);
  t.property(
      u"sPort", [](ASPFTP& o, Args&) { return Variant(int32_t{o.sPort()}); },
      [](ASPFTP& o, Args& a) {
        o.setPort(int16(newValue(a)));
        return Variant();
      });
  t.property(
      u"bPassiveMode", [](ASPFTP& o, Args&) { return Variant(o.bPassiveMode()); },
      [](ASPFTP& o, Args& a) {
        o.setPassiveMode(rt::CBool(newValue(a)));
        return Variant();
      });
  t.property(
      u"bOverWrite", [](ASPFTP& o, Args&) { return Variant(o.bOverWrite()); },
      [](ASPFTP& o, Args& a) {
        o.setOverWrite(rt::CBool(newValue(a)));
        return Variant();
      });
  t.property(
      u"lTransferType", [](ASPFTP& o, Args&) { return Variant(o.lTransferType()); },
      [](ASPFTP& o, Args& a) {
        o.setTransferType(int32(newValue(a)));
        return Variant();
      });

  // The open remote file, connection and single operations.
  t.method(u"bCloseFile", [](ASPFTP& o, Args&) { return Variant(o.bCloseFile()); });
  t.method(u"sConvertCrLf", [](ASPFTP&, Args& a) {
    a.require(1);
    return Variant(ASPFTP::sConvertCrLf(text(a[0])));
  });
  t.method(u"sReadFile", [](ASPFTP& o, Args&) { return Variant(o.sReadFile()); });
  t.method(u"bWriteFile", [](ASPFTP& o, Args& a) {
    a.require(1);
    return Variant(o.bWriteFile(text(a[0])));
  });
  t.method(u"bOpenFile", [](ASPFTP& o, Args& a) {
    a.require(1);
    return Variant(o.bOpenFile(text(a[0])));
  });
  t.method(u"bConnect", [](ASPFTP& o, Args&) { return Variant(o.bConnect()); });
  t.method(u"bRename", [](ASPFTP& o, Args& a) {
    a.require(2);
    return Variant(o.bRename(text(a[0]), text(a[1])));
  });
  t.method(u"bGetFile", [](ASPFTP& o, Args& a) {
    a.require(2);
    return Variant(o.bGetFile(text(a[0]), text(a[1])));
  });
  t.method(u"bPutFile", [](ASPFTP& o, Args& a) {
    a.require(2);
    return Variant(o.bPutFile(text(a[0]), text(a[1])));
  });
  t.method(u"bRemoveDir", [](ASPFTP& o, Args& a) {
    a.require(1);
    return Variant(o.bRemoveDir(text(a[0])));
  });
  t.method(u"bMakeDir", [](ASPFTP& o, Args& a) {
    a.require(1);
    return Variant(o.bMakeDir(text(a[0])));
  });
  t.method(u"bDeleteFile", [](ASPFTP& o, Args& a) {
    a.require(1);
    return Variant(o.bDeleteFile(text(a[0])));
  });
  t.method(u"bSetCurrentDir", [](ASPFTP& o, Args& a) {
    a.require(1);
    return Variant(o.bSetCurrentDir(text(a[0])));
  });
  t.method(u"sGetCurrentDir", [](ASPFTP& o, Args&) { return Variant(o.sGetCurrentDir()); });
  return t;
}

}  // namespace

Variant ASPFTP::invoke(std::u16string_view name, CallKind kind, std::span<Variant> args) {
  static const Table table = buildTable();
  return table.invoke(*this, name, kind, args);
}

}  // namespace vaxor::aspftp
