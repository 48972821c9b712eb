/*
 * Implements FtpClient and RemoteFile on top of ControlChannel. Most operations run inside
 * guarded(), which drops the connection when a failure leaves the command and reply exchange out
 * of step. openTransfer sets the type, opens a passive or active data connection, sends the
 * transfer command and marks the client busy. Until the RemoteFile completes, or is destroyed,
 * control() refuses every command. Unless the server has already confirmed the transfer,
 * completion reads the final reply.
 */
#include "host/ftp/client.h"

#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "host/ftp/line_ends.h"
#include "host/ftp/local_file.h"
#include "host/ftp/replies.h"

namespace vaxor::ftp {
namespace {

constexpr std::size_t kChunk = 64 * 1024;
// Preliminary replies (1xx) tolerated before the one that counts.
constexpr int kMaxPreliminary = 4;

// After these failures a reply may still be pending or already lost, so the next read could not be
// matched to its command.
bool leavesOutOfStep(const FtpError& error) {
  switch (error.failure()) {
    case Failure::Timeout:
    case Failure::ConnectionClosed:
    case Failure::ConnectionReset:
    case Failure::BadReply:
    case Failure::NotConnected:
      return true;
    case Failure::ServerReply:
      return error.reply().code == 421;  // the server is closing the connection
    default:
      return false;
  }
}

// A 4xx or 5xx reply becomes ServerReply with the reply kept; any other unwanted code, such as 3xx
// where 2xx was needed, is treated as a protocol fault.
[[noreturn]] void unexpected(const Reply& reply) {
  if (reply.code >= 400) throw FtpError(reply);
  throw FtpError(Failure::BadReply, "unexpected reply: " + reply.text.substr(0, 80));
}

void requireClass(const Reply& reply, int firstDigit) {
  if (reply.code / 100 != firstDigit) unexpected(reply);
}

// PORT h1,h2,h3,h4,p1,p2 for IPv4, EPRT |2|address|port| otherwise.
std::string activeCommand(const SocketAddress& address) {
  std::string host = address.host();
  if (address.family() == AF_INET) {
    for (char& c : host) {
      if (c == '.') c = ',';
    }
    return "PORT " + host + "," + std::to_string(address.port() / 256) + "," +
           std::to_string(address.port() % 256);
  }
  return "EPRT |2|" + host + "|" + std::to_string(address.port()) + "|";
}

Reply readFinalReply(ControlChannel& control) {
  Reply reply = control.readReply();
  // At most four further 1xx replies are skipped. A fifth one is returned as it is, and the
  // callers' requireClass(…, 2) then rejects it.
  for (int i = 0; reply.code / 100 == 1 && i < kMaxPreliminary; ++i) reply = control.readReply();
  return reply;
}

}  // namespace

template <class F>
auto FtpClient::guarded(F&& operation) -> decltype(operation()) {
  try {
    return operation();
  } catch (const FtpError& error) {
    // The connection is dropped before rethrowing, so the caller gets the original error with
    // connected() already false.
    if (leavesOutOfStep(error)) drop();
    throw;
  }
}

ControlChannel& FtpClient::control() {
  if (busy_) {
    throw FtpError(Failure::TransferInProgress, "a remote file is open on this connection");
  }
  if (!connected()) throw FtpError(Failure::NotConnected, "not connected");
  return *control_;
}

Reply FtpClient::command(std::string_view line) {
  return control().exchange(line);
}

void FtpClient::drop() {
  // Clearing type_ makes the next session send TYPE again instead of trusting the old one.
  control_.reset();
  type_.reset();
}

void FtpClient::close() {
  if (connected() && !busy_) control_->socket().sendIfPossible("QUIT\r\n");
  drop();
}

void FtpClient::connect(const Login& login) {
  if (busy_) {
    throw FtpError(Failure::TransferInProgress, "a remote file is open on this connection");
  }
  checkArgument(login.user);
  checkArgument(login.password);
  // The old session is closed before the new socket exists, so a failed login leaves the client
  // disconnected.
  close();
  try {
    control_.emplace(Socket::connect(login.host, login.port, timeouts_.connect),
                     timeouts_.transfer);
    passive_ = login.passive;
    epsvRefused_ = false;
    requireClass(readFinalReply(*control_), 2);
    Reply reply = control_->exchange("USER " + login.user);
    // 331 asks for a password; a server that answers USER with 2xx is logged in without PASS.
    if (reply.code == 331) reply = control_->exchange("PASS " + login.password);
    if (reply.code / 100 != 2) throw FtpError(reply);
  } catch (const FtpError&) {
    drop();
    throw;
  }
}

std::string FtpClient::currentDirectory() {
  return guarded([&] {
    Reply reply = command("PWD");
    requireClass(reply, 2);
    return parseDirectoryReply(reply.text);
  });
}

void FtpClient::changeDirectory(std::string_view path) {
  guarded([&] { requireClass(command("CWD " + std::string(path)), 2); });
}

void FtpClient::makeDirectory(std::string_view path) {
  guarded([&] { requireClass(command("MKD " + std::string(path)), 2); });
}

void FtpClient::removeDirectory(std::string_view path) {
  guarded([&] { requireClass(command("RMD " + std::string(path)), 2); });
}

void FtpClient::deleteFile(std::string_view path) {
  guarded([&] { requireClass(command("DELE " + std::string(path)), 2); });
}

void FtpClient::rename(std::string_view from, std::string_view to) {
  checkArgument(to);
  guarded([&] {
    requireClass(command("RNFR " + std::string(from)), 3);
    requireClass(command("RNTO " + std::string(to)), 2);
  });
}

std::optional<int64_t> FtpClient::size(std::string_view path) {
  checkArgument(path);
  return guarded([&]() -> std::optional<int64_t> {
    setType(TransferType::Binary);
    Reply reply = command("SIZE " + std::string(path));
    if (reply.code != 213) {
      // 5xx covers both no such file and an unsupported SIZE, and both give nullopt; 4xx and other
      // codes throw.
      if (reply.code / 100 == 5) return std::nullopt;
      unexpected(reply);
    }
    int64_t bytes = 0;
    // Skips the code and the space, so '213 1024' parses as 1024; any text after the number is
    // ignored.
    const char* first = reply.text.data() + std::min<std::size_t>(4, reply.text.size());
    const char* last = reply.text.data() + reply.text.size();
    auto [end, error] = std::from_chars(first, last, bytes);
    if (error != std::errc() || bytes < 0) {
      throw FtpError(Failure::BadReply, "unexpected reply: " + reply.text.substr(0, 80));
    }
    return bytes;
  });
}

void FtpClient::setType(TransferType type) {
  // The type is cached per connection; after drop() type_ is empty and equals no type, so TYPE is
  // sent again.
  if (type_ == type) return;
  requireClass(command(type == TransferType::Ascii ? "TYPE A" : "TYPE I"), 2);
  type_ = type;
}

uint16_t FtpClient::passivePort() {
  ControlChannel& c = *control_;
  if (!epsvRefused_) {
    Reply reply = c.exchange("EPSV");
    if (reply.code == 229) return parseEpsvPort(reply.text);
    // Falling back to PASV is allowed only after a 5xx refusal on an IPv4 connection.
    if (reply.code < 500 || c.socket().peerAddress().family() != AF_INET) unexpected(reply);
    epsvRefused_ = true;  // an older server: PASV from now on
  }
  Reply reply = c.exchange("PASV");
  if (reply.code != 227) unexpected(reply);
  return parsePasvPort(reply.text);
}

Socket FtpClient::connectPassive() {
  uint16_t port = passivePort();
  // Only the port comes from the reply; the host is always the control connection's peer.
  SocketAddress address = control_->socket().peerAddress();
  address.setPort(port);
  return Socket::connect(address, timeouts_.connect);
}

std::unique_ptr<RemoteFile> FtpClient::openTransfer(const std::string& line, Direction direction,
                                                    TransferType type) {
  return guarded([&] {
    checkArgument(line);
    ControlChannel& c = control();
    setType(type);
    Socket data;
    std::optional<Listener> listener;
    if (passive_) {
      data = connectPassive();
    } else {
      // The listener binds to our end of the control connection.
      listener.emplace(c.socket().localAddress());
      requireClass(c.exchange(activeCommand(listener->address())), 2);
    }
    Reply reply = c.exchange(line);
    // 1xx means the data is about to flow. 2xx means the server has already finished, so the
    // transfer is marked confirmed and complete() reads no verdict.
    if (reply.code / 100 != 1 && reply.code / 100 != 2) unexpected(reply);
    bool confirmed = reply.code / 100 == 2;
    if (listener && !confirmed) {
      // After a 2xx nothing is accepted; the data socket stays empty and read() returns 0 at once.
      data = listener->accept(c.socket().peerAddress(), timeouts_.connect);
    }
    // Set only after every step above has succeeded, so a failure leaves the client free for the
    // next command.
    busy_ = true;
    return std::make_unique<RemoteFile>(RemoteFile::Key{}, *this, std::move(data), direction,
                                        confirmed);
  });
}

std::unique_ptr<RemoteFile> FtpClient::open(std::string_view path, Direction direction,
                                            TransferType type) {
  std::string verb = direction == Direction::Download ? "RETR " : "STOR ";
  return openTransfer(verb + std::string(path), direction, type);
}

namespace {

std::string readAll(RemoteFile& file) {
  std::string all;
  std::array<char, kChunk> buffer;
  while (std::size_t n = file.read(buffer)) all.append(buffer.data(), n);
  // finish() waits for the server's verdict, so a listing the server reports as failed throws
  // instead of returning partial text.
  file.finish();
  return all;
}

std::string listCommand(const char* verb, std::string_view path) {
  return path.empty() ? std::string(verb) : std::string(verb) + " " + std::string(path);
}

}  // namespace

std::vector<ListEntry> FtpClient::list(std::string_view path) {
  auto file = openTransfer(listCommand("LIST", path), Direction::Download, TransferType::Ascii);
  return parseListing(readAll(*file));
}

std::vector<std::string> FtpClient::nameList(std::string_view path) {
  auto file = openTransfer(listCommand("NLST", path), Direction::Download, TransferType::Ascii);
  return splitLines(readAll(*file));
}

void FtpClient::upload(const std::filesystem::path& local, std::string_view remote,
                       TransferType type) {
  // The local file is opened before STOR, so a missing file fails without contacting the server.
  LocalReader source(local);
  auto file = open(remote, Direction::Upload, type);
  ToWireLineEnds lineEnds;
  std::array<char, kChunk> buffer;
  for (;;) {
    std::size_t n = 0;
    try {
      n = source.read(buffer);
    } catch (const FtpError&) {
      // A local read error ends the transfer without caring for the server's answer, then rethrows
      // the local error.
      file->abandon();
      throw;
    }
    if (n == 0) break;
    std::string_view chunk(buffer.data(), n);
    file->write(type == TransferType::Ascii ? lineEnds.convert(chunk) : chunk);
  }
  file->finish();
}

void FtpClient::download(std::string_view remote, const std::filesystem::path& local,
                         TransferType type, bool failIfExists) {
  if (failIfExists) requireAbsent(local);
  TempFile target(local);
  auto file = open(remote, Direction::Download, type);
  FromWireLineEnds lineEnds;
  std::array<char, kChunk> buffer;
  try {
    while (std::size_t n = file->read(buffer)) {
      std::string_view chunk(buffer.data(), n);
      target.write(type == TransferType::Ascii ? lineEnds.convert(chunk) : chunk);
    }
    // Emits whatever the line-end converter has held back at the end of the data.
    target.write(lineEnds.flush());
  } catch (const FtpError& error) {
    // Only a local write failure needs abandon() here; failures of the data connection have
    // already gone through failWith.
    if (error.failure() == Failure::LocalFile) file->abandon();
    throw;
  }
  file->finish();
  // Reached only after finish() has succeeded, so a failed transfer never replaces the target.
  target.commit(failIfExists);
}

// ---- RemoteFile

RemoteFile::~RemoteFile() {
  if (ended_) return;
  data_.close();
  client_->transferEnded();
  // The server's verdict on the transfer is still to come and would be read as the answer to the
  // next command: the connection cannot be used any more.
  client_->drop();
}

std::size_t RemoteFile::read(std::span<char> into) {
  if (ended_ || direction_ != Direction::Download) {
    throw FtpError(Failure::InvalidArgument, "the remote file is not open for reading");
  }
  // Once the end of data has closed the socket, further reads return 0 without touching the
  // network.
  if (!data_.valid()) return 0;
  std::size_t n = 0;
  try {
    n = data_.receiveSome(into, client_->timeouts_.transfer);
  } catch (const FtpError& error) {
    failWith(error);
  }
  if (n == 0) data_.close();
  return n;
}

void RemoteFile::write(std::string_view bytes) {
  if (ended_ || direction_ != Direction::Upload) {
    throw FtpError(Failure::InvalidArgument, "the remote file is not open for writing");
  }
  try {
    data_.sendAll(bytes, client_->timeouts_.transfer);
  } catch (const FtpError& error) {
    failWith(error);
  }
}

void RemoteFile::complete() {
  // Set first, so a failure while reading the verdict does not lead finish(), abandon() or the
  // destructor to try again.
  ended_ = true;
  data_.close();
  client_->transferEnded();
  if (confirmed_) return;
  client_->guarded([&] {
    // control_ may already be gone if an earlier failure dropped the connection.
    if (!client_->connected()) throw FtpError(Failure::NotConnected, "not connected");
    requireClass(readFinalReply(*client_->control_), 2);
  });
}

void RemoteFile::finish() {
  if (!ended_) complete();
}

void RemoteFile::abandon() {
  if (ended_) return;
  try {
    complete();
  } catch (const FtpError&) {
    // Cutting a transfer short draws a refusal from most servers; that is what was asked for.
  }
}

void RemoteFile::failWith(const FtpError& error) {
  if (error.failure() == Failure::Timeout) {
    // The server may still answer at any moment; its reply would confuse the next command.
    ended_ = true;
    data_.close();
    client_->transferEnded();
    client_->drop();
    throw error;
  }
  try {
    // Other failures of the data connection still read the verdict, which keeps the conversation
    // in step when the server answers.
    complete();
  } catch (const FtpError& verdict) {
    if (verdict.failure() == Failure::ServerReply) throw;  // the server's own account is best
  }
  // When the verdict succeeds, or fails in a way other than ServerReply, the data connection's own
  // error is thrown.
  throw error;
}

}  // namespace vaxor::ftp
