/*
 * Spawns python3 on a script from the source tree, with the script's stdin and stdout on pipes.
 * The constructor reads the script's first line to learn its port. The write end of the stdin pipe
 * stays open for the object's lifetime. stop closes that pipe, sends SIGTERM and reaps the child,
 * and it runs on every failure path after the spawn as well as in the destructor.
 */
#include "tests/support/script_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

// The child is given this process's environment.
extern char** environ;

namespace vaxor::test {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(20);

// Reads the server's first line ("READY <port>") within the start timeout.
uint16_t awaitReady(int fd, const std::string& script) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
  // Reads until a newline arrives. For "READY 8080\n", substr(6) is "8080\n", which stoi turns
  // into 8080.
  while (line.find('\n') == std::string::npos) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd, POLLIN, 0};
    // The time left is recomputed each round, so all reads together take at most 20 seconds.
    if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
      throw std::runtime_error(script + " did not start in time");
    }
    char chunk[128];
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    // A read of 0 is end of file: the script exited before it printed a whole line.
    if (n <= 0) throw std::runtime_error(script + " stopped before it listened");
    line.append(chunk, static_cast<std::size_t>(n));
  }
  if (line.rfind("READY ", 0) != 0) throw std::runtime_error(script + " said: " + line);
  return static_cast<uint16_t>(std::stoi(line.substr(6)));
}

}  // namespace

ScriptServer::ScriptServer(const std::string& script, const std::vector<std::string>& args) {
  int in[2];
  int out[2];
  // O_CLOEXEC keeps these ends out of the child. The dup2 actions clear close-on-exec on
  // descriptors 0 and 1, so only those reach python3.
  if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  if (::pipe2(out, O_CLOEXEC) != 0) {
    ::close(in[0]);
    ::close(in[1]);
    throw std::runtime_error("pipe failed");
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);

  std::string path = VAXOR_SOURCE_DIR "/tests/support/" + script;
  // -B: no byte-code files written into the source tree for the shared module.
  std::vector<std::string> words = {"/usr/bin/python3", "-B", path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // posix_spawn does not search the PATH, so argv[0] is a full path.
  int status = ::posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  // Kept before the failure checks so that stop() closes it on every path.
  stdinPipe_ = in[1];
  if (status != 0) {
    // With pid_ at -1, stop() only closes the pipe and sends no signal.
    pid_ = -1;
    ::close(out[0]);
    stop();
    throw std::runtime_error("cannot start /usr/bin/python3 for " + script);
  }
  try {
    port_ = awaitReady(out[0], script);
  } catch (...) {
    ::close(out[0]);
    // A script that started but never said READY is killed and reaped before the error is
    // rethrown.
    stop();
    throw;
  }
  ::close(out[0]);
}

ScriptServer::~ScriptServer() { stop(); }

void ScriptServer::stop() {
  // The stdin pipe is closed before SIGTERM is sent.
  if (stdinPipe_ >= 0) ::close(stdinPipe_);
  stdinPipe_ = -1;
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    // waitpid is retried when a signal interrupts it, so the child is always reaped.
    while (::waitpid(pid_, nullptr, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
  }
}

}  // namespace vaxor::test
