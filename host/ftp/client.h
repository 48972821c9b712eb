#pragma once
// A small FTP client over one control connection kept between calls: login, current directory,
// passive data connections (EPSV, then PASV, always to the address the control connection goes
// to) or active ones, ASCII and binary types, listings, streaming transfers of local files and of
// buffers, folder and file management. Every wait is bounded by the configured time limits.
// Names are bytes; whoever holds text encodes it first. Failures are thrown as FtpError; after one
// that leaves the conversation out of step (a timeout, a closed connection, a garbled reply) the
// connection is dropped and connected() turns false.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/ftp/control.h"
#include "host/ftp/error.h"
#include "host/ftp/listing.h"
#include "host/ftp/socket.h"

namespace vaxor::ftp {

struct Timeouts {
  Millis connect{20000};   // establishing a control or data connection
  Millis transfer{60000};  // the longest wait for a reply or for data to move
};

// ASCII transfers carry lines ended by CR LF on the wire.
enum class TransferType { Ascii, Binary };
enum class Direction { Download, Upload };

struct Login {
  std::string host;
  uint16_t port = 21;
  std::string user;
  std::string password;
  bool passive = true;
};

class RemoteFile;

class FtpClient {
 public:
  explicit FtpClient(Timeouts timeouts = {}) : timeouts_(timeouts) {}
  ~FtpClient() { close(); }
  FtpClient(const FtpClient&) = delete;
  FtpClient& operator=(const FtpClient&) = delete;

  // Connects and logs in; a connection already open is closed first.
  void connect(const Login& login);
  bool connected() const { return control_ && control_->socket().valid(); }
  // Says goodbye without waiting for the answer and drops the connection.
  void close();

  std::string currentDirectory();
  void changeDirectory(std::string_view path);
  void makeDirectory(std::string_view path);
  void removeDirectory(std::string_view path);
  void deleteFile(std::string_view path);
  void rename(std::string_view from, std::string_view to);
  // A remote file's size in bytes (SIZE, asked in binary type so that it is the stored size);
  // nullopt when the server says there is no such file or cannot tell.
  std::optional<int64_t> size(std::string_view path);

  // LIST and NLST of a folder, or of the current one when `path` is empty.
  std::vector<ListEntry> list(std::string_view path = {});
  std::vector<std::string> nameList(std::string_view path = {});

  // Opens a remote file for streaming its bytes as they travel (no line-end conversion). While it
  // is open no other command can run on this connection (TransferInProgress). The file must not
  // outlive the client.
  std::unique_ptr<RemoteFile> open(std::string_view path, Direction direction, TransferType type);

  // Whole local files. An ASCII transfer turns local LF line ends into CR LF on the way up and
  // back on the way down. A missing or unreadable local file fails before anything is sent. A
  // download lands in a temporary file beside the target and replaces the target only once the
  // server has confirmed the transfer, so a failed one leaves an existing file untouched; with
  // `failIfExists` an existing target is never replaced.
  void upload(const std::filesystem::path& local, std::string_view remote, TransferType type);
  void download(std::string_view remote, const std::filesystem::path& local, TransferType type,
                bool failIfExists);

 private:
  friend class RemoteFile;

  // Runs one operation; drops the connection when its failure leaves the conversation out of step.
  template <class F>
  auto guarded(F&& operation) -> decltype(operation());
  ControlChannel& control();
  Reply command(std::string_view line);
  void setType(TransferType type);
  std::unique_ptr<RemoteFile> openTransfer(const std::string& line, Direction direction,
                                           TransferType type);
  Socket connectPassive();
  uint16_t passivePort();
  void drop();
  void transferEnded() { busy_ = false; }

  Timeouts timeouts_;
  bool passive_ = true;
  std::optional<ControlChannel> control_;
  std::optional<TransferType> type_;
  bool epsvRefused_ = false;
  bool busy_ = false;
};

class RemoteFile {
 public:
  // Only the client opens remote files.
  class Key {
    Key() = default;
    friend class FtpClient;
  };
  RemoteFile(Key, FtpClient& client, Socket data, Direction direction, bool confirmed)
      : client_(&client), data_(std::move(data)), direction_(direction), confirmed_(confirmed) {}
  ~RemoteFile();
  RemoteFile(const RemoteFile&) = delete;
  RemoteFile& operator=(const RemoteFile&) = delete;

  Direction direction() const { return direction_; }
  // Up to into.size() bytes; 0 at the end of the file.
  std::size_t read(std::span<char> into);
  void write(std::string_view bytes);
  // Ends the transfer and waits for the server to confirm it.
  void finish();
  // Ends the transfer without caring for its outcome (a download cut short on purpose); the
  // connection stays usable when the server answers in time.
  void abandon();

 private:
  // Closes the data connection and reads the server's verdict on the transfer.
  void complete();
  // After a failure of the data connection: closes it, reads the verdict and throws the better
  // of the two reasons.
  [[noreturn]] void failWith(const FtpError& error);

  FtpClient* client_;
  Socket data_;
  Direction direction_;
  bool confirmed_;  // the server already answered the end of the transfer
  bool ended_ = false;
};

}  // namespace vaxor::ftp
