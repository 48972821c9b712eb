#pragma once
// A `vaxor serve` (or test server) process for the duration of a test: started on a free
// loopback port, stopped with SIGTERM, its output kept for the test to read.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vaxor::test {

class ServerProcess {
 public:
  // Runs `binary` with `args` plus "--listen 127.0.0.1:0" and waits for the line that names its
  // port. When the process ends first, port() is 0 and output()/errors() say why.
  ServerProcess(const std::string& binary, std::vector<std::string> args);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  uint16_t port() const { return port_; }
  // Sends SIGTERM and waits for the exit status; reads the rest of the output.
  int stop();
  const std::string& output() const { return out_; }
  const std::string& errors() const { return err_; }

 private:
  void drain(int timeoutMs);

  pid_t pid_ = -1;
  int outFd_ = -1;
  int errFd_ = -1;
  uint16_t port_ = 0;
  int status_ = -1;
  std::string out_;
  std::string err_;
};

}  // namespace vaxor::test
