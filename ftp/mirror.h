#pragma once
// Mirroring of published files to the configured FTP servers: the folders and files that the
// publishers create or delete below the site root are created or deleted in the same place on
// every server, one server after the other, with a progress line per item flushed at once. Lists
// are "|$"-separated web paths, with one display name for all or a parallel list of names.
//
// Files go up in binary, so pictures and uploads arrive byte for byte. A failed upload is
// reported as a failure; "Permission denied" from the server ends the work on that server.
// The per-server methods and the fan-out have no failure handler: a malformed account list or a
// port that is no number goes to the caller, which reports it under its own label.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>

#include "host/ftp/client.h"
#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::aspftp {

class ASPFTP;

class FtpMirror {
 public:
  explicit FtpMirror(frame::Frame& frame) : frame_(frame) {}

  // On every server of ipFTP, when isuseFTP is 1 or true, except within a publishing run of the
  // command line, which mirrors the whole web root by manifest once it ends.
  void MakeFTPFold(const Variant& sFold, const Variant& sFoldName);
  void RemoveFTPFold(const Variant& sFold, const Variant& sFoldName);
  void MakeFTPFile(const Variant& sFile, const Variant& sFileName);
  void RemoveFTPFile(const Variant& sFile, const Variant& sFileName);

  // On one server; numFTP is the number the progress lines show.
  void MakeFold(const Variant& sFold, const Variant& sFoldName, const Variant& sServerName,
                const Variant& sUserID, const Variant& sPassword, const Variant& sPort,
                const Variant& numFTP);
  void RemoveFold(const Variant& sFold, const Variant& sFoldName, const Variant& sServerName,
                  const Variant& sUserID, const Variant& sPassword, const Variant& sPort,
                  const Variant& numFTP);
  void MakeFile(const Variant& sFile, const Variant& sFileName, const Variant& sServerName,
                const Variant& sUserID, const Variant& sPassword, const Variant& sPort,
                const Variant& numFTP);
  void RemoveFile(const Variant& sFile, const Variant& sFileName, const Variant& sServerName,
                  const Variant& sUserID, const Variant& sPassword, const Variant& sPort,
                  const Variant& numFTP);

  // Appends "|$" and the web path of every file below the folder `Path` to the session values
  // "File" and "FileName" (a folder's own files first, then its subfolders, each in name order).
  // `Path` comes back with backslashes and doubled slashes made single slashes. Reports nothing.
  void bianli(Variant& Path);
  // Empties the five session values that carry lists for mirroring.
  void ClearFTPSession();

  // Time limits of the FTP connections made from now on.
  void setTimeouts(ftp::Timeouts timeouts) { timeouts_ = timeouts; }

 private:
  enum class Work { MakeFolders, RemoveFolders, MakeFiles, RemoveFiles };
  struct Account;
  class Items;

  static Account accountOf(const Variant& sServerName, const Variant& sUserID,
                           const Variant& sPassword, const Variant& sPort, const Variant& numFTP);
  void onEveryServer(Work work, const Variant& list, const Variant& names);
  void onServer(Work work, const Variant& list, const Variant& names, const Account& account);
  // Each answers false when the server said "Permission denied" and this server is done with.
  bool makeFolders(ASPFTP& ftp, const Items& items, std::size_t item, const Account& account);
  bool makeFile(ASPFTP& ftp, const Items& items, std::size_t item, const Account& account,
                std::unordered_set<std::u16string>& madeFolders);
  bool removeFile(ASPFTP& ftp, const Items& items, std::size_t item, const Account& account);
  bool removeFolder(const Items& items, std::size_t item, const Account& account);
  // The FTP object that objFTP holds now (a nested folder removal leaves its own there).
  ASPFTP& currentFtp();
  void walk(const std::u16string& path, const std::filesystem::path& folder);
  // Writes and flushes at once, so the administrator sees each line as it comes.
  void say(std::u16string_view text);

  frame::Frame& frame_;
  ftp::Timeouts timeouts_;
};

}  // namespace vaxor::aspftp
