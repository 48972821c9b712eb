/*
 * Implements the FTP object through four wrappers, each starting from a cleared error state. `run`
 * turns an `ftp::FtpError` into `error_` and answers false. `onOpenConnection` needs a live
 * connection. `connectingOnDemand` first connects with the stored account. `oneShot` swaps in a
 * new account, connects, runs one step and always disconnects. `hasConnection` drops a client the
 * transport reports lost, together with its open file. Listings fill `entries_`, which
 * `lGetDirCount` and `sGetDirName` read until the next listing or disconnect.
 */
#include "ftp/aspftp.h"

#include <algorithm>
#include <array>

#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::aspftp {
namespace {

// Used whenever `port_` is 0.
constexpr uint16_t kStandardPort = 21;
// Each listed entry gets exactly one of these two attributes, so a `type` of 16 picks folders and
// 128 picks everything else.
constexpr int32_t kFolder = 16;
constexpr int32_t kNormal = 128;

// Names and account texts travel as code page 936 bytes. A character the code page cannot hold
// is refused: sent as "?" it would name, and perhaps overwrite or delete, another file.
std::string remoteBytes(std::u16string_view text) {
  try {
    return encodeText(text, kDefaultCharset, Unencodable::Fail);
  } catch (const ScriptError&) {
    // Re-raised as an `FtpError` so that `run` reports it as a failed operation instead of the
    // `ScriptError` escaping the method.
    throw ftp::FtpError(ftp::Failure::InvalidArgument, "a character code page 936 cannot hold");
  }
}

// Decodes names, the current folder and downloaded contents back from code page 936.
std::u16string remoteText(std::string_view bytes) {
  return decodeText(bytes, kDefaultCharset);
}

std::filesystem::path localPath(std::u16string_view text) {
  return toUtf8(text);
}

}  // namespace

ASPFTP::ASPFTP() = default;

// Ends any open file and connection with the object.
ASPFTP::~ASPFTP() {
  bDisconnect();
}

void ASPFTP::setProxyName(std::u16string_view value) {
  // Every text property is stored trimmed, so " ftp.host " connects to "ftp.host".
  proxyName_ = rt::Trim(value);
}
void ASPFTP::setProxyBypass(std::u16string_view value) {
  proxyBypass_ = rt::Trim(value);
}
void ASPFTP::setServerName(std::u16string_view value) {
  serverName_ = rt::Trim(value);
}
void ASPFTP::setUserID(std::u16string_view value) {
  userId_ = rt::Trim(value);
}
void ASPFTP::setPassword(std::u16string_view value) {
  password_ = rt::Trim(value);
}

std::u16string ASPFTP::sError() const {
  // The digits are ASCII, so widening them byte by byte is exact; -1 with "No available
  // connection." gives "-1: No available connection.".
  std::string number = std::to_string(error_.number);
  return std::u16string(number.begin(), number.end()) + u": " + error_.description;
}

// ---- How operations run

bool ASPFTP::hasConnection() {
  // The file is dropped before the client because it runs on that connection.
  if (client_ && !client_->connected()) {
    openFile_.reset();
    client_.reset();
  }
  return client_ != nullptr;
}

template <class Step>
bool ASPFTP::run(Step&& step) {
  // Only `FtpError` is caught; any other exception passes through to the caller.
  try {
    step();
    return true;
  } catch (const ftp::FtpError& error) {
    error_ = describeFailure(error);
    return false;
  }
}

template <class Step>
bool ASPFTP::onOpenConnection(Step&& step) {
  clearError();
  if (!hasConnection()) {
    setError(-1, u"No available connection.");
    return false;
  }
  return run(step);
}

template <class Step>
bool ASPFTP::connectingOnDemand(Step&& step) {
  clearError();
  // A failed `bConnect` leaves its own error, which the next lines replace with "Could not connect
  // to server.".
  if (!hasConnection()) bConnect();
  if (!hasConnection()) {
    setError(-1, u"Could not connect to server.");
    return false;
  }
  return run(step);
}

template <class Step>
bool ASPFTP::oneShot(std::u16string_view server, std::u16string_view user,
                     std::u16string_view password, Step&& step) {
  clearError();
  // Without this, `bConnect` would see the old connection and reuse it under the old account. The
  // new server, user and password stay in the properties afterwards.
  bDisconnect();
  setServerName(server);
  setUserID(user);
  setPassword(password);
  bool done = false;
  if (bConnect()) {
    done = run(step);
  } else {
    setError(-1, u"Could not connect to server.");
  }
  // Runs on success and failure alike; `bDisconnect` leaves `error_` as it is, so the reason
  // survives.
  bDisconnect();
  return done;
}

ftp::TransferType ASPFTP::transportType() const {
  // The low bits choose the type; higher bits are caching flags of the legacy platform. An
  // unknown type (0) goes binary, which never alters a byte.
  switch (transferType_ & 3) {
    case 1:
      return ftp::TransferType::Ascii;
    case 3:
      throw ftp::FtpError(ftp::Failure::InvalidArgument, "unknown transfer type");
    default:
      return ftp::TransferType::Binary;
  }
}

// ---- Connection

bool ASPFTP::bConnect() {
  clearError();
  // An open connection is kept even if the server or account properties changed since it was made.
  if (hasConnection()) return true;
  if (serverName_.empty()) {
    setError(-1, u"Server name required.");
    bDisconnect();
    return false;
  }
  // The client reaches `client_` only after `connect` succeeds; on a failure it is destroyed when
  // this method returns.
  auto client = std::make_unique<ftp::FtpClient>(timeouts_);
  return run([&] {
    ftp::Login login;
    login.host = toUtf8(serverName_);
    // The port is the platform's unsigned 16-bit one; 0 stands for the standard port.
    login.port = port_ == 0 ? kStandardPort : static_cast<uint16_t>(port_);
    login.user = remoteBytes(userId_);
    login.password = remoteBytes(password_);
    login.passive = passive_;
    client->connect(login);
    client_ = std::move(client);
  });
}

bool ASPFTP::bDisconnect() {
  // The file goes first because it runs on the connection closed next.
  openFile_.reset();
  if (client_) client_->close();
  client_.reset();
  entries_.clear();
  return true;
}

// ---- Operations on the open connection

bool ASPFTP::bMakeDir(std::u16string_view dir) {
  return onOpenConnection([&] { client_->makeDirectory(remoteBytes(dir)); });
}

bool ASPFTP::bRemoveDir(std::u16string_view dir) {
  return onOpenConnection([&] { client_->removeDirectory(remoteBytes(dir)); });
}

bool ASPFTP::bDeleteFile(std::u16string_view file) {
  return onOpenConnection([&] { client_->deleteFile(remoteBytes(file)); });
}

bool ASPFTP::bSetCurrentDir(std::u16string_view dir) {
  return onOpenConnection([&] { client_->changeDirectory(remoteBytes(dir)); });
}

std::u16string ASPFTP::sGetCurrentDir() {
  clearError();
  // Failures come back as text in place of a folder, so callers must tell them apart by content.
  if (!hasConnection()) return u"-1: No available connection.";
  std::u16string dir;
  if (run([&] { dir = remoteText(client_->currentDirectory()); })) return dir;
  return sError();
}

// ---- Operations that connect when needed

bool ASPFTP::bRename(std::u16string_view currentName, std::u16string_view newName) {
  return connectingOnDemand(
      [&] { client_->rename(remoteBytes(currentName), remoteBytes(newName)); });
}

bool ASPFTP::bGetFile(std::u16string_view remoteSource, std::u16string_view localTarget) {
  return connectingOnDemand([&] {
    client_->download(remoteBytes(remoteSource), localPath(localTarget), transportType(),
                      failIfExists_);
  });
}

bool ASPFTP::bPutFile(std::u16string_view localSource, std::u16string_view remoteTarget) {
  return putLocalFile(localPath(localSource), remoteTarget);
}

bool ASPFTP::putLocalFile(const std::filesystem::path& localSource,
                          std::u16string_view remoteTarget) {
  return connectingOnDemand(
      [&] { client_->upload(localSource, remoteBytes(remoteTarget), transportType()); });
}

bool ASPFTP::bOpenFile(std::u16string_view remoteName) {
  return connectingOnDemand([&] {
    if (openFile_) {
      // One file at a time: the one still open is ended first.
      openFile_->abandon();
      openFile_.reset();
    }
    // `lFileAccess` 1 opens for writing, anything else for reading.
    auto direction = fileAccessWrite_ ? ftp::Direction::Upload : ftp::Direction::Download;
    openFile_ = client_->open(remoteBytes(remoteName), direction, transportType());
  });
}

// ---- The open remote file

bool ASPFTP::bWriteFile(std::u16string_view data) {
  clearError();
  if (!openFile_) {
    setError(-1, u"No File Opened.");
    return false;
  }
  // A file opened for reading refuses writes with `kIncorrectHandleType` and an empty description.
  if (openFile_->direction() != ftp::Direction::Upload) {
    setError(kIncorrectHandleType, u"");
    return false;
  }
  return run([&] { openFile_->write(encodeText(data, kDefaultCharset)); });
}

std::u16string ASPFTP::sReadFile() {
  clearError();
  if (!openFile_) {
    setError(-1, u"No File Opened.");
    return u"";
  }
  if (openFile_->direction() != ftp::Direction::Download) {
    setError(kIncorrectHandleType, u"");
    return u"";
  }
  std::string bytes;
  bool done = run([&] {
    // All bytes are gathered before decoding, so a two-byte character split across two reads still
    // decodes whole.
    std::array<char, 64 * 1024> buffer;
    while (std::size_t n = openFile_->read(buffer)) bytes.append(buffer.data(), n);
  });
  // On a failure the bytes already read are discarded.
  return done ? remoteText(bytes) : u"";
}

bool ASPFTP::bCloseFile() {
  clearError();
  if (!openFile_) return true;
  // Moved out first, so `openFile_` is empty even if `finish` fails, and a second call answers
  // true.
  auto file = std::move(openFile_);
  if (file->direction() == ftp::Direction::Upload) return run([&] { file->finish(); });
  file->abandon();
  return true;
}

// ---- Listings

bool ASPFTP::readDirectory(std::u16string_view dir) {
  // Cleared first so a failed listing leaves no entries from the previous one.
  entries_.clear();
  // A folder that cannot be entered reads as an empty one.
  if (!dir.empty() && !bSetCurrentDir(dir)) return true;
  if (!hasConnection()) {
    setError(kInvalidHandle, u"");
    return false;
  }
  return run([&] {
    for (const ftp::ListEntry& entry : client_->list()) {
      entries_.push_back({remoteText(entry.name), entry.directory ? kFolder : kNormal});
    }
  });
}

bool ASPFTP::bGetDir(std::u16string_view dir, int16_t type) {
  clearError();
  if (!readDirectory(dir)) return false;
  if (entries_.empty()) {
    setError(0, u"Empty Directory");
    return true;
  }
  if (type > 0) {
    // Every bit of `type` must be present: 144 removes all entries, since each has only 16 or 128.
    std::erase_if(entries_, [&](const DirEntry& e) { return (e.attributes & type) != type; });
  }
  if (entries_.empty()) setError(0, u"No Matching Entries");
  return true;
}

std::u16string ASPFTP::listNames(std::u16string_view dir, int16_t type, Join join) {
  clearError();
  if (!readDirectory(dir)) return u"";
  if (entries_.empty()) {
    setError(0, u"Empty Directory");
    return u"";
  }
  std::u16string names;
  bool first = true;
  for (const DirEntry& entry : entries_) {
    // Here any shared bit passes, so 144 keeps every entry while `bGetDir` with 144 keeps none.
    // `entries_` itself stays unfiltered.
    bool passes = type < 1 || (entry.attributes & type) != 0;
    if (!passes || entry.name.empty()) continue;
    if (join == Join::Semicolons) {
      if (!first) names += u';';
      names += entry.name;
    } else {
      names += entry.name;
      // The separator follows each name but the first: "a", "b", "c" give "ab    |-<br>c
      // |-<br>".
      if (!first) names += u"    |-<br>";
    }
    first = false;
  }
  if (names.empty()) setError(0, u"No Matching Entries");
  return names;
}

std::u16string ASPFTP::sListDir(std::u16string_view dir, int16_t type) {
  return listNames(dir, type, Join::Semicolons);
}

// The names of one folder, joined the way the legacy object joined them. It also stepped into
// each subfolder and listed it, only to throw that listing away; that walk showed callers nothing
// but a moved current folder, so it is left out and the connection stays in the listed folder.
std::u16string ASPFTP::sListDirAll(std::u16string_view dir, int16_t type) {
  return listNames(dir, type, Join::Tree);
}

int32_t ASPFTP::lGetDirCount() {
  clearError();
  // Counts the last listing as stored: filtered after `bGetDir`, unfiltered after `sListDir` or
  // `sListDirAll`.
  return static_cast<int32_t>(entries_.size());
}

std::u16string ASPFTP::sGetDirName(int16_t item) {
  clearError();
  // Positions are 1-based: item 1 is `entries_[0]`.
  if (item < 1 || static_cast<std::size_t>(item) > entries_.size()) {
    setError(-1, u"Index out of range.");
    return u"";
  }
  return entries_[static_cast<std::size_t>(item) - 1].name;
}

// ---- One-shot operations

bool ASPFTP::bQGetFile(std::u16string_view server, std::u16string_view user,
                       std::u16string_view password, std::u16string_view remoteSource,
                       std::u16string_view localTarget, int32_t transferType, bool overWrite) {
  // These setters change the properties for later calls as well, such as a following `bGetFile`.
  setTransferType(transferType);
  setOverWrite(overWrite);
  return oneShot(server, user, password, [&] {
    client_->download(remoteBytes(remoteSource), localPath(localTarget), transportType(),
                      failIfExists_);
  });
}

bool ASPFTP::bQPutFile(std::u16string_view server, std::u16string_view user,
                       std::u16string_view password, std::u16string_view localSource,
                       std::u16string_view remoteTarget, int32_t transferType) {
  setTransferType(transferType);
  return oneShot(server, user, password, [&] {
    client_->upload(localPath(localSource), remoteBytes(remoteTarget), transportType());
  });
}

bool ASPFTP::bQRemoveDir(std::u16string_view server, std::u16string_view user,
                         std::u16string_view password, std::u16string_view dir) {
  return oneShot(server, user, password, [&] { client_->removeDirectory(remoteBytes(dir)); });
}

bool ASPFTP::bQMakeDir(std::u16string_view server, std::u16string_view user,
                       std::u16string_view password, std::u16string_view dir) {
  return oneShot(server, user, password, [&] { client_->makeDirectory(remoteBytes(dir)); });
}

bool ASPFTP::bQRename(std::u16string_view server, std::u16string_view user,
                      std::u16string_view password, std::u16string_view currentName,
                      std::u16string_view newName) {
  return oneShot(server, user, password,
                 [&] { client_->rename(remoteBytes(currentName), remoteBytes(newName)); });
}

bool ASPFTP::bQDeleteFile(std::u16string_view server, std::u16string_view user,
                          std::u16string_view password, std::u16string_view file) {
  return oneShot(server, user, password, [&] { client_->deleteFile(remoteBytes(file)); });
}

std::u16string ASPFTP::sConvertCrLf(std::u16string_view data) {
  // Only CR LF pairs change; a lone CR or LF stays as it is.
  return rt::Replace(data, u"\r\n", u"<br>");
}

}  // namespace vaxor::aspftp
