#pragma once
// A test server written as a python3 script under tests/support: started with its arguments, it
// prints "READY <port>" once it listens on 127.0.0.1 and exits when its standard input closes,
// so that it never outlives the test that started it. Stopped by the destructor.

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vaxor::test {

class ScriptServer {
 public:
  // `script` is a file name below tests/support.
  ScriptServer(const std::string& script, const std::vector<std::string>& args);
  ~ScriptServer();
  ScriptServer(const ScriptServer&) = delete;
  ScriptServer& operator=(const ScriptServer&) = delete;

  uint16_t port() const { return port_; }

 private:
  void stop();

  pid_t pid_ = -1;
  int stdinPipe_ = -1;
  uint16_t port_ = 0;
};

}  // namespace vaxor::test
