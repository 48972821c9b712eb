/*
 * Mirrors create and delete requests for web paths onto FTP servers. The four FTP methods read the
 * account lists from the frame properties and call onServer once per server; the per-server
 * methods call it directly with one account. onServer places a fresh ASPFTP object in the frame's
 * objFTP, connects, and walks the Items, dispatching each one by Work and writing a progress line
 * through say. Folder removal recurses through onServer and depends on objFTP holding the newest
 * connection, which currentFtp reads back. bianli walks a local folder tree and appends every file
 * path to the session lists.
 */
#include "ftp/mirror.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "frame/frame.h"
#include "frame/publish_context.h"
#include "ftp/aspftp.h"
#include "host/encoding.h"
#include "host/page/server.h"
#include "host/runtime.h"

namespace vaxor::aspftp {
namespace {

// The transfer type set before each upload.
constexpr int32_t kBinaryTransfer = 2;
// The listing filter handed to sListDir so that only folder entries come back.
constexpr int16_t kFolderEntries = 16;
// Separates entries both in the lists pages pass in and in the session lists that
// appendToSessionList builds.
constexpr std::u16string_view kListSeparator = u"|$";
// Matched as a case-sensitive substring anywhere in sError.
constexpr std::u16string_view kDenied = u"Permission denied";

// Entry `i` of a "|"-separated account list; a list shorter than the server list is the
// legacy runtime's subscript failure.
const std::u16string& entryAt(const std::vector<std::u16string>& list, std::size_t i) {
  // For example, with three servers but only two users, k = 2 throws here after the first two
  // servers are already done.
  if (i >= list.size()) throw ScriptError(err::SubscriptOutOfRange);
  return list[i];
}

bool denied(const ASPFTP& ftp) {
  return ftp.sError().find(kDenied) != std::u16string::npos;
}

// The path on the server: the site path with forward slashes, from the account's root.
std::u16string remotePath(std::u16string_view sitePath) {
  // For example, "news\\img" becomes "news/img" and then "/news/img", and "/site//a" becomes
  // "/site/a".
  std::u16string path = rt::Replace(sitePath, u"\\", u"/");
  if (!path.starts_with(u'/')) path.insert(0, 1, u'/');
  return rt::Replace(path, u"//", u"/");
}

// The folders leading to `path` ("/a", "/a/b" for "/a/b/c"), and with `withLast` the path too.
std::vector<std::u16string> foldersOf(std::u16string_view path, bool withLast) {
  // Splitting "/a/b/c" gives "", "a", "b", "c"; the loop starts at 1 to skip the empty piece
  // before the leading slash. Without withLast, end is 3 and the result is "/a", "/a/b"; with
  // withLast it also includes "/a/b/c".
  std::vector<std::u16string> pieces = rt::Split(path, u"/");
  std::vector<std::u16string> prefixes;
  std::u16string prefix;
  std::size_t end = withLast ? pieces.size() : pieces.size() - 1;
  for (std::size_t i = 1; i < end; ++i) {
    prefix += u"/" + pieces[i];
    prefixes.push_back(prefix);
  }
  return prefixes;
}

void appendToSessionList(Session& session, std::u16string_view key, std::u16string_view entry) {
  // After set the key is looked up again, because only find hands out a pointer into the contents.
  // A value that is not a string is first turned into text so that str() can be appended to. Since
  // every entry is preceded by "|$", a fresh list starts with one empty entry, which Items skips.
  Variant* value = session.contents().find(key);
  if (!value) {
    session.set(key, Variant(u""));
    value = session.contents().find(key);
  }
  if (!value->isString()) *value = Variant(rt::text(*value));
  value->str() += kListSeparator;
  value->str() += entry;
}

}  // namespace

// The port stays a Variant so that its conversion happens in onServer, where a port that is not a
// number throws. number is only the label shown in progress lines.
struct FtpMirror::Account {
  std::u16string server, user, password;
  Variant port;
  std::u16string number;
};

// The entries of one list with their display names. Empty entries (a list built by appending
// "|$" and an item to an empty text starts with one) name no file or folder and are passed over;
// the items are counted without them.
class FtpMirror::Items {
 public:
  // When names contains no "|$", the whole text serves as the one name for every item. Otherwise
  // names_ is indexed by the raw entry position used_[item], so names stay aligned with paths,
  // empty entries included. For example, list "|$/a|$/b" and names "|$A|$B" give used_ = {1, 2},
  // and name(0) is "A". A names list that is too short throws in entryAt.
  Items(const Variant& list, const Variant& names)
      : paths_(rt::Split(rt::text(list), kListSeparator)) {
    std::u16string nameText = rt::text(names);
    if (nameText.find(kListSeparator) == std::u16string::npos) {
      oneName_ = std::move(nameText);
    } else {
      names_ = rt::Split(nameText, kListSeparator);
      perEntry_ = true;
    }
    for (std::size_t i = 0; i < paths_.size(); ++i) {
      if (!paths_[i].empty()) used_.push_back(i);
    }
  }
  std::size_t size() const { return used_.size(); }
  std::u16string remote(std::size_t item) const { return remotePath(paths_[used_[item]]); }
  const std::u16string& name(std::size_t item) const {
    return perEntry_ ? entryAt(names_, used_[item]) : oneName_;
  }
  // Item 0 of 3 with message m gives "<font size=2>[1/3] m</font>". The counts leave out the
  // skipped empty entries.
  std::u16string line(std::size_t item, std::u16string_view message) const {
    return u"<font size=2>[" + rt::CStr(Variant(static_cast<int32_t>(item + 1))) + u"/" +
           rt::CStr(Variant(static_cast<int32_t>(size()))) + u"] " + std::u16string(message) +
           u"</font>";
  }

 private:
  std::vector<std::u16string> paths_;
  std::vector<std::u16string> names_;
  std::u16string oneName_;
  bool perEntry_ = false;
  // Positions in paths_ of the non-empty entries; item numbers index into this vector.
  std::vector<std::size_t> used_;
};

// Clear follows Flush so that the response buffer is empty again after each line.
void FtpMirror::say(std::u16string_view text) {
  Response& response = frame_.response();
  response.Write(text);
  response.Flush();
  response.Clear();
}

// Throws ObjectRequired when objFTP holds no ASPFTP, for example after a non-removal onServer has
// cleared it.
ASPFTP& FtpMirror::currentFtp() {
  auto ftp = frame_.props.objFTP.asObject<ASPFTP>();
  if (!ftp) throw ScriptError(err::ObjectRequired, u"Object required: 'objFTP'");
  return *ftp;
}

// ---- Fan-out

void FtpMirror::onEveryServer(Work work, const Variant& list, const Variant& names) {
  const frame::FrameProperties& props = frame_.props;
  // Any value other than 1 or true turns mirroring off and returns silently.
  if (!rt::equals(props.isuseFTP, Variant(1)) && !rt::equals(props.isuseFTP, Variant(true))) {
    return;
  }
  // A publishing run of the command line mirrors once it is done, sending only what changed.
  if (frame::PublishContext::current()) return;
  // The server list drives the count. Surplus users, passwords or ports are ignored, and a list
  // that is too short throws at the first missing index.
  std::vector<std::u16string> servers = rt::Split(rt::text(props.ipFTP), u"|");
  std::vector<std::u16string> users = rt::Split(rt::text(props.userFTP), u"|");
  std::vector<std::u16string> passwords = rt::Split(rt::text(props.passFTP), u"|");
  std::vector<std::u16string> ports = rt::Split(rt::text(props.portFTP), u"|");
  for (std::size_t k = 0; k < servers.size(); ++k) {
    // The label is k + 1 as text, so the first server is "1".
    Account account{servers[k], entryAt(users, k), entryAt(passwords, k),
                    Variant(entryAt(ports, k)), rt::CStr(Variant(static_cast<int32_t>(k + 1)))};
    onServer(work, list, names, account);
  }
}

void FtpMirror::MakeFTPFold(const Variant& sFold, const Variant& sFoldName) {
  onEveryServer(Work::MakeFolders, sFold, sFoldName);
}
void FtpMirror::RemoveFTPFold(const Variant& sFold, const Variant& sFoldName) {
  onEveryServer(Work::RemoveFolders, sFold, sFoldName);
}
void FtpMirror::MakeFTPFile(const Variant& sFile, const Variant& sFileName) {
  onEveryServer(Work::MakeFiles, sFile, sFileName);
}
void FtpMirror::RemoveFTPFile(const Variant& sFile, const Variant& sFileName) {
  onEveryServer(Work::RemoveFiles, sFile, sFileName);
}

// ---- One server

void FtpMirror::onServer(Work work, const Variant& list, const Variant& names,
                         const Account& account) {
  // The message is reset because makeFolders prints strMsg even when no folder was tried, which
  // would otherwise repeat an earlier server's text.
  frame_.props.strMsg = Variant(u"");
  // A new object for every server. The timeouts are set before connecting, and the object is
  // placed in objFTP before any work so that currentFtp finds it.
  auto ftp = std::make_shared<ASPFTP>();
  ftp->setTimeouts(timeouts_);
  frame_.props.objFTP = Variant(ObjectPtr(ftp));
  ftp->setServerName(account.server);
  ftp->setUserID(account.user);
  ftp->setPassword(account.password);
  // A port above the 16-bit range is narrowed by the cast; a port that is not a number throws from
  // CInt to the caller.
  ftp->setPort(static_cast<int16_t>(rt::CInt(account.port)));
  // When the connection fails, no item is tried on this server, but objFTP is still released
  // below.
  if (!ftp->bConnect()) {
    say(u"<font size=2 color=red>FTP" + account.number + u"连接失败: 服务器连接失败！</font><br>");
  } else {
    Items items(list, names);
    // Shared by every item on this server, so each parent folder is asked for only once per
    // connection.
    std::unordered_set<std::u16string> madeFolders;
    for (std::size_t i = 0; i < items.size(); ++i) {
      bool goOn = true;
      switch (work) {
        case Work::MakeFolders:
          goOn = makeFolders(*ftp, items, i, account);
          break;
        case Work::MakeFiles:
          goOn = makeFile(*ftp, items, i, account, madeFolders);
          break;
        case Work::RemoveFiles:
          goOn = removeFile(*ftp, items, i, account);
          break;
        case Work::RemoveFolders:
          goOn = removeFolder(items, i, account);
          break;
      }
      // A false result, given only on "Permission denied", skips the remaining items on this
      // server; onEveryServer still goes on to the next server.
      if (!goOn) break;
    }
  }
  // A folder removal leaves its object in objFTP; the others release theirs, which closes the
  // connection.
  if (work != Work::RemoveFolders) frame_.props.objFTP = Variant(ObjectPtr());
  // A blank line closes each server's block, including the one that failed to connect.
  say(u"<br>");
}

bool FtpMirror::makeFolders(ASPFTP& ftp, const Items& items, std::size_t item,
                            const Account& account) {
  // For example, display name "News" on server 1 gives "News FTP1".
  std::u16string prefix = items.name(item) + u" FTP" + account.number;
  // Walks "/a", "/a/b" and so on down to the full path. strMsg is overwritten each time, so the
  // line shows only the last outcome, and the loop stops at the first denial. This method returns
  // true in every case.
  for (const std::u16string& folder : foldersOf(items.remote(item), true)) {
    // A folder that exists already fails without consequence.
    ftp.bMakeDir(folder);
    if (denied(ftp)) {
      frame_.props.strMsg = Variant(prefix + u"创建文件夹失败: 没有操作权限！<br>");
      break;
    }
    frame_.props.strMsg = Variant(prefix + u"创建文件夹成功！<br>");
  }
  say(items.line(item, rt::text(frame_.props.strMsg)));
  return true;
}

bool FtpMirror::makeFile(ASPFTP& ftp, const Items& items, std::size_t item, const Account& account,
                         std::unordered_set<std::u16string>& madeFolders) {
  std::u16string remote = items.remote(item);
  // The local file behind the same web path, from which the upload reads.
  std::filesystem::path local = frame_.server().mapInside(remote, LinkUse::Whole);
  for (const std::u16string& folder : foldersOf(remote, false)) {
    // insert(...).second is true only the first time a folder is seen, so repeated parents cost no
    // extra request.
    if (madeFolders.insert(folder).second) ftp.bMakeDir(folder);
  }
  ftp.setTransferType(kBinaryTransfer);
  // The denial check comes before the result is reported. On denial, strMsg is set but no progress
  // line is written.
  bool sent = ftp.putLocalFile(local, remote);
  std::u16string prefix = items.name(item) + u" FTP" + account.number;
  if (denied(ftp)) {
    frame_.props.strMsg = Variant(prefix + u"创建文件失败: 没有操作权限！<br>");
    return false;
  }
  frame_.props.strMsg =
      Variant(prefix + (sent ? u"创建文件成功！<br>" : u"创建文件失败: " + ftp.sError() + u"<br>"));
  say(items.line(item, frame_.props.strMsg.str()));
  return true;
}

bool FtpMirror::removeFile(ASPFTP& ftp, const Items& items, std::size_t item,
                           const Account& account) {
  // The delete result is not used; only a denial changes the outcome, and any other response is
  // reported as success.
  ftp.bDeleteFile(items.remote(item));
  std::u16string prefix = items.name(item) + u" FTP" + account.number;
  if (denied(ftp)) {
    frame_.props.strMsg = Variant(prefix + u"移除文件失败: 没有操作权限！<br>");
    return false;
  }
  frame_.props.strMsg = Variant(prefix + u"移除文件成功！<br>");
  say(items.line(item, frame_.props.strMsg.str()));
  return true;
}

bool FtpMirror::removeFolder(const Items& items, std::size_t item, const Account& account) {
  std::u16string remote = items.remote(item);
  // Entries are told apart by what the listing says they are, not by a "." in the name, so that
  // a folder "img.old" is emptied and removed and a file "README" is deleted.
  std::vector<std::u16string> folders =
      rt::Split(currentFtp().sListDir(remote, kFolderEntries), u";");
  std::vector<std::u16string> names = rt::Split(currentFtp().sListDir(remote), u";");
  for (const std::u16string& name : names) {
    if (name == u"." || name == u"..") continue;
    std::u16string inner = remote + u"/" + name;
    if (std::find(folders.begin(), folders.end(), name) != folders.end()) {
      // A complete nested removal with a connection of its own; its object stays in objFTP and
      // this removal goes on with it.
      onServer(Work::RemoveFolders, Variant(inner), Variant(u"内文件夹"), account);
    } else {
      currentFtp().bDeleteFile(inner);
    }
  }
  // Fetched again because a nested removal may have replaced objFTP; the ftp object used before
  // the loop may no longer be the one held there.
  ASPFTP& ftp = currentFtp();
  bool removed = ftp.bRemoveDir(remote);
  std::u16string prefix = items.name(item) + u" FTP" + account.number;
  if (denied(ftp)) {
    frame_.props.strMsg = Variant(prefix + u"移除文件夹失败: 没有操作权限！<br>");
    return false;
  }
  frame_.props.strMsg = Variant(
      prefix + (removed ? u"移除文件夹成功！<br>" : u"移除文件夹失败: " + ftp.sError() + u"<br>"));
  say(items.line(item, frame_.props.strMsg.str()));
  return true;
}

// ---- The per-server methods as pages call them

FtpMirror::Account FtpMirror::accountOf(const Variant& sServerName, const Variant& sUserID,
                                        const Variant& sPassword, const Variant& sPort,
                                        const Variant& numFTP) {
  // The port is kept as a Variant and converted only in onServer.
  return {rt::text(sServerName), rt::text(sUserID), rt::text(sPassword), sPort, rt::text(numFTP)};
}

// Unlike the FTP methods, these four skip the isuseFTP and publishing-run checks and go straight
// to onServer.
void FtpMirror::MakeFold(const Variant& sFold, const Variant& sFoldName, const Variant& sServerName,
                         const Variant& sUserID, const Variant& sPassword, const Variant& sPort,
                         const Variant& numFTP) {
  onServer(Work::MakeFolders, sFold, sFoldName,
           accountOf(sServerName, sUserID, sPassword, sPort, numFTP));
}

void FtpMirror::RemoveFold(const Variant& sFold, const Variant& sFoldName,
                           const Variant& sServerName, const Variant& sUserID,
                           const Variant& sPassword, const Variant& sPort, const Variant& numFTP) {
  onServer(Work::RemoveFolders, sFold, sFoldName,
           accountOf(sServerName, sUserID, sPassword, sPort, numFTP));
}

void FtpMirror::MakeFile(const Variant& sFile, const Variant& sFileName, const Variant& sServerName,
                         const Variant& sUserID, const Variant& sPassword, const Variant& sPort,
                         const Variant& numFTP) {
  onServer(Work::MakeFiles, sFile, sFileName,
           accountOf(sServerName, sUserID, sPassword, sPort, numFTP));
}

void FtpMirror::RemoveFile(const Variant& sFile, const Variant& sFileName,
                           const Variant& sServerName, const Variant& sUserID,
                           const Variant& sPassword, const Variant& sPort, const Variant& numFTP) {
  onServer(Work::RemoveFiles, sFile, sFileName,
           accountOf(sServerName, sUserID, sPassword, sPort, numFTP));
}

// ---- Folder walk and session lists

void FtpMirror::bianli(Variant& Path) {
  // For example, "\\news\\img" becomes "/news/img"; this normalized text is written back into the
  // caller's Path.
  std::u16string path = rt::Replace(rt::Replace(rt::text(Path), u"\\", u"/"), u"//", u"/");
  Path = Variant(path);
  std::filesystem::path folder;
  try {
    // MapPath throws ScriptError for a path outside the web root. The walk then stops, leaving
    // Path normalized and the session untouched.
    folder = frame_.server().MapPath(path);
  } catch (const ScriptError&) {
    return;  // the walk reports nothing, a path outside the web root included
  }
  walk(path, folder);
}

void FtpMirror::walk(const std::u16string& path, const std::filesystem::path& folder) {
  std::vector<std::string> files;
  std::vector<std::string> folders;
  std::error_code failure;
  // The error_code overloads keep filesystem errors from throwing. A failure just ends this
  // folder's listing, and the names already collected are still added.
  for (std::filesystem::directory_iterator it(folder, failure), end; !failure && it != end;
       it.increment(failure)) {
    // Links are not followed: they could lead out of the web root or round in a circle.
    std::filesystem::file_status status = it->symlink_status(failure);
    if (failure) break;
    // symlink_status does not follow links, so links, devices and other special entries match
    // neither test and are skipped.
    if (std::filesystem::is_regular_file(status)) files.push_back(it->path().filename().string());
    if (std::filesystem::is_directory(status)) folders.push_back(it->path().filename().string());
  }
  // The names are sorted as raw UTF-8 bytes, not by any locale.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  Session& session = frame_.session();
  for (const std::string& file : files) {
    // The same web path goes into both lists, so the display name of each file is its path.
    std::u16string entry = rt::Replace(path + u"/" + fromUtf8(file), u"//", u"/");
    appendToSessionList(session, u"File", entry);
    appendToSessionList(session, u"FileName", entry);
  }
  for (const std::string& sub : folders) {
    std::u16string subPath = rt::Replace(path + u"/" + fromUtf8(sub), u"//", u"/");
    // Recursion depth follows the depth of the folder tree.
    walk(subPath, folder / sub);
  }
}

void FtpMirror::ClearFTPSession() {
  // The work is done by the frame; this only forwards the call.
  frame_.ClearFTPSession();
}

}  // namespace vaxor::aspftp
