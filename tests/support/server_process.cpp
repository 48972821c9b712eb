/*
 * Forks a binary with its stdout and stderr on pipes and an added loopback listen address with
 * port 0. It then scans stdout for the address line to learn the port. drain is the single reader
 * both while waiting for the port and while stopping. stop caches the exit status, so the
 * destructor and later calls do not signal or wait again.
 */
#include "tests/support/server_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace vaxor::test {

ServerProcess::ServerProcess(const std::string& binary, std::vector<std::string> args) {
  // Port 0 lets the system choose a free port.
  args.insert(args.end(), {"--listen", "127.0.0.1:0"});
  int out[2], err[2];
  if (pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    std::vector<char*> argv{const_cast<char*>(binary.c_str())};
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(binary.c_str(), argv.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  outFd_ = out[0];
  errFd_ = err[0];
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const std::string marker = "at http://127.0.0.1:";
  // Ends when the port is known, when stdout closes because the process ended, or after 30
  // seconds; in the last two cases port_ stays 0.
  while (port_ == 0 && outFd_ >= 0 && std::chrono::steady_clock::now() < deadline) {
    drain(200);
    std::size_t at = out_.find(marker);
    if (at != std::string::npos && out_.find('/', at + marker.size()) != std::string::npos) {
      port_ = static_cast<uint16_t>(std::atoi(out_.c_str() + at + marker.size()));
    }
  }
}

ServerProcess::~ServerProcess() {
  // Stops only a started process that has not been stopped already.
  if (pid_ > 0 && status_ < 0) stop();
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
}

void ServerProcess::drain(int timeoutMs) {
  pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};
  // A timeout or a poll error returns with nothing read.
  if (poll(fds, 2, timeoutMs) <= 0) return;
  char buf[65536];
  for (int k = 0; k < 2; ++k) {
    int& fd = k == 0 ? outFd_ : errFd_;
    if (fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) {
      close(fd);
      fd = -1;
    } else {
      (k == 0 ? out_ : err_).append(buf, static_cast<std::size_t>(n));
    }
  }
}

int ServerProcess::stop() {
  if (status_ >= 0) return status_;
  kill(pid_, SIGTERM);
  while (outFd_ >= 0 || errFd_ >= 0) drain(1000);
  int status = 0;
  waitpid(pid_, &status, 0);
  // Same convention as above: 128 plus the signal number when a signal ended it.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return status_;
}

}  // namespace vaxor::test
