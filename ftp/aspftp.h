#pragma once
// vaxor.ASPFTP: the FTP client object of server pages and of mirroring. It holds at most one
// connection, at most one open remote file on it, the entries of the last listing and the state
// of the last failure. No transport failure raises: every operation answers false, "" or an error
// text and keeps the reason in lErrorNum / sErrorDesc (numbers in ftp/transport_errors.h). Only
// property writes raise, for values that do not convert.
//
// Remote names, user names, passwords and file contents travel in code page 936; local paths are
// this system's file names (UTF-8).

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ftp/transport_errors.h"
#include "host/dispatch.h"
#include "host/ftp/client.h"

namespace vaxor::aspftp {

class ASPFTP : public Dispatch {
 public:
  ASPFTP();
  ~ASPFTP() override;

  std::u16string_view progId() const override { return u"vaxor.ASPFTP"; }
  const MemberDirectory& members() const override;

  // Time limits of the transport; they take effect at the next connection.
  void setTimeouts(ftp::Timeouts timeouts) { timeouts_ = timeouts; }

  // ---- Properties.
  int32_t lFileAccess() const { return fileAccessWrite_ ? 1 : 2; }
  void setFileAccess(int32_t value) { fileAccessWrite_ = value == 1; }
  int32_t lAccessType() const { return accessType_; }
  void setAccessType(int32_t value) { accessType_ = value; }
  const std::u16string& sProxyName() const { return proxyName_; }
  void setProxyName(std::u16string_view value);
  const std::u16string& sProxyBypass() const { return proxyBypass_; }
  void setProxyBypass(std::u16string_view value);
  const std::u16string& sServerName() const { return serverName_; }
  void setServerName(std::u16string_view value);
  const std::u16string& sUserID() const { return userId_; }
  void setUserID(std::u16string_view value);
  const std::u16string& sPassword() const { return password_; }
  void setPassword(std::u16string_view value);
  int16_t sPort() const { return port_; }
  void setPort(int16_t value) { port_ = value; }
  bool bPassiveMode() const { return passive_; }
  void setPassiveMode(bool value) { passive_ = value; }
  bool bOverWrite() const { return !failIfExists_; }
  void setOverWrite(bool value) { failIfExists_ = !value; }
  int32_t lTransferType() const { return transferType_; }
  void setTransferType(int32_t value) { transferType_ = value; }

  // "lErrorNum: sErrorDesc".
  std::u16string sError() const;
  int32_t lErrorNum() const { return error_.number; }
  const std::u16string& sErrorDesc() const { return error_.description; }

  // ---- Connection.
  bool bConnect();
  // Closes the open file, the connection and forgets the listing; the error state stays.
  bool bDisconnect();

  // ---- Operations on the open connection ("No available connection." without one).
  bool bMakeDir(std::u16string_view dir);
  bool bRemoveDir(std::u16string_view dir);
  bool bDeleteFile(std::u16string_view file);
  bool bSetCurrentDir(std::u16string_view dir);
  // The current remote folder, or "-1: No available connection." / the error text.
  std::u16string sGetCurrentDir();

  // ---- Operations that connect when needed.
  bool bRename(std::u16string_view currentName, std::u16string_view newName);
  bool bGetFile(std::u16string_view remoteSource, std::u16string_view localTarget);
  bool bPutFile(std::u16string_view localSource, std::u16string_view remoteTarget);
  // The same for a local file the caller has already mapped to disk (mirroring).
  bool putLocalFile(const std::filesystem::path& localSource, std::u16string_view remoteTarget);
  // Opens a remote file for bWriteFile (lFileAccess 1) or sReadFile (2).
  bool bOpenFile(std::u16string_view remoteName);

  // ---- The open remote file.
  bool bWriteFile(std::u16string_view data);
  std::u16string sReadFile();
  // True, except when the server does not confirm an upload that the file carried.
  bool bCloseFile();

  // ---- Listings (of `dir`, or of the current folder when it is empty).
  bool bGetDir(std::u16string_view dir = {}, int16_t type = 0);
  std::u16string sListDir(std::u16string_view dir = {}, int16_t type = 0);
  std::u16string sListDirAll(std::u16string_view dir = {}, int16_t type = 0);
  int32_t lGetDirCount();
  std::u16string sGetDirName(int16_t item);

  // ---- One-shot operations: connect with the given account, do one thing, disconnect.
  bool bQGetFile(std::u16string_view server, std::u16string_view user, std::u16string_view password,
                 std::u16string_view remoteSource, std::u16string_view localTarget,
                 int32_t transferType, bool overWrite);
  bool bQPutFile(std::u16string_view server, std::u16string_view user, std::u16string_view password,
                 std::u16string_view localSource, std::u16string_view remoteTarget,
                 int32_t transferType);
  bool bQRemoveDir(std::u16string_view server, std::u16string_view user,
                   std::u16string_view password, std::u16string_view dir);
  bool bQMakeDir(std::u16string_view server, std::u16string_view user, std::u16string_view password,
                 std::u16string_view dir);
  bool bQRename(std::u16string_view server, std::u16string_view user, std::u16string_view password,
                std::u16string_view currentName, std::u16string_view newName);
  bool bQDeleteFile(std::u16string_view server, std::u16string_view user,
                    std::u16string_view password, std::u16string_view file);

  // Every CR LF becomes "<br>".
  static std::u16string sConvertCrLf(std::u16string_view data);

 private:
  struct DirEntry {
    std::u16string name;
    int32_t attributes;  // 16 for a folder, 128 for anything else
  };
  enum class Join { Semicolons, Tree };

  void clearError() { error_ = {}; }
  void setError(int32_t number, std::u16string description) {
    error_ = {number, std::move(description)};
  }
  // Forgets a connection that the transport has lost; true when one is open.
  bool hasConnection();
  template <class Step>
  bool run(Step&& step);
  template <class Step>
  bool onOpenConnection(Step&& step);
  template <class Step>
  bool connectingOnDemand(Step&& step);
  template <class Step>
  bool oneShot(std::u16string_view server, std::u16string_view user, std::u16string_view password,
               Step&& step);
  ftp::TransferType transportType() const;
  bool readDirectory(std::u16string_view dir);
  std::u16string listNames(std::u16string_view dir, int16_t type, Join join);

  ftp::Timeouts timeouts_;
  int32_t accessType_ = 1;
  std::u16string proxyName_;
  std::u16string proxyBypass_;
  std::u16string serverName_;
  std::u16string userId_ = u"anonymous";
  std::u16string password_;
  int16_t port_ = 0;
  bool passive_ = true;
  bool fileAccessWrite_ = true;
  int32_t transferType_ = 1;
  bool failIfExists_ = false;
  ErrorState error_;
  std::vector<DirEntry> entries_;
  // The open file is declared after the connection it runs on, so that it goes first.
  std::unique_ptr<ftp::FtpClient> client_;
  std::unique_ptr<ftp::RemoteFile> openFile_;
};

}  // namespace vaxor::aspftp
