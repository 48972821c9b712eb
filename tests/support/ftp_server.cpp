#include "tests/support/ftp_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace vaxor::test {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

std::filesystem::path makeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vaxor-ftp-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// Reads the server's first line ("READY <port>") within the start timeout.
uint16_t awaitReady(int fd) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  while (line.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      throw std::runtime_error("the FTP server did not start in time");
    }
    char chunk[128];
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) throw std::runtime_error("the FTP server stopped before it listened");
    line.append(chunk, static_cast<std::size_t>(n));
  }
  if (line.rfind("READY ", 0) != 0) throw std::runtime_error("FTP server said: " + line);
  return static_cast<uint16_t>(std::stoi(line.substr(6)));
}

}  // namespace

FtpServer::FtpServer() : folder_(makeTempFolder()), root_(folder_ / "root") {
  std::filesystem::create_directory(root_);
  int in[2];
  int out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);

  std::string script = VAXOR_SOURCE_DIR "/tests/support/ftp_server.py";
  std::string root = root_.string();
  std::string log = logFile().string();
  std::string cut = std::to_string(kCutAfter);
  std::vector<char*> argv = {const_cast<char*>("/usr/bin/python3"),
                             script.data(),
                             const_cast<char*>("--root"),
                             root.data(),
                             const_cast<char*>("--log"),
                             log.data(),
                             const_cast<char*>("--cut"),
                             cut.data(),
                             nullptr};
  int status = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  stdinPipe_ = in[1];
  if (status != 0) {
    pid_ = -1;
    ::close(out[0]);
    stop();
    throw std::runtime_error("cannot start /usr/bin/python3 for the FTP server");
  }
  try {
    port_ = awaitReady(out[0]);
  } catch (...) {
    ::close(out[0]);
    stop();
    throw;
  }
  ::close(out[0]);
}

FtpServer::~FtpServer() {
  stop();
}

void FtpServer::stop() {
  if (stdinPipe_ >= 0) ::close(stdinPipe_);
  stdinPipe_ = -1;
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace vaxor::test
