/*
 * Runs a program as a child with its standard input, output and error on three pipes. It polls all
 * three in one loop, so a child that fills its output pipe while the parent is still writing its
 * input cannot deadlock either side. The exit status comes back as a number: the child's exit
 * code, or 128 plus the signal that ended it. callPage builds on runVaxor by writing a page file
 * and parsing the JSON the command prints.
 */
#include "tests/support/run_command.h"

#include <cerrno>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace vaxor::test {
namespace {

// Closes only an open descriptor and marks it -1; poll skips negative descriptors, and a second
// call does nothing.
void closeFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

CommandResult runVaxor(const std::vector<std::string>& args, const std::string& input,
                       const std::filesystem::path& workingDir) {
  return runProgram(VAXOR_BINARY, args, input, workingDir);
}

CommandResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::filesystem::path& workingDir) {
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // After dup2 the child closes every original end. Otherwise the parent would never see end of
    // file on the output pipes, and the child would hold its own stdin open.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    // A folder that cannot be entered gives 127, the same status as a program that cannot be run.
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(127);
    std::vector<char*> argv;
    std::string binary = program;
    argv.push_back(binary.data());
    // execvp wants writable char pointers, so they point into local copies of the program name and
    // arguments.
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execvp(binary.c_str(), argv.data());
    _exit(127);
  }
  // The parent closes the child's ends; while out[1] or err[1] stayed open here, reads would never
  // return end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  CommandResult result;
  std::size_t written = 0;
  int inFd = in[1], outFd = out[0], errFd = err[0];
  // With stdin non-blocking, write returns a partial count instead of stalling while the child's
  // output is unread.
  fcntl(inFd, F_SETFL, O_NONBLOCK);
  // Empty input closes stdin at once, so the child sees end of file on its first read.
  if (input.empty()) closeFd(inFd);
  // The loop ends when both output pipes have reached end of file; pending input alone does not
  // keep it running.
  while (outFd >= 0 || errFd >= 0) {
    pollfd fds[3] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}, {inFd, POLLOUT, 0}};
    // No time limit of our own: a slow run (a new site's dictionary under the sanitizers on a
    // busy machine) must not lose its pipes, and ctest bounds every test.
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    char buf[65536];
    for (int k = 0; k < 2; ++k) {
      int& fd = k == 0 ? outFd : errFd;
      // POLLHUP is included so a closed pipe is read, returns 0 and gets closed.
      if (fd >= 0 && (fds[k].revents & (POLLIN | POLLHUP))) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) {
          closeFd(fd);
        } else {
          (k == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
        }
      }
    }
    if (inFd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(inFd, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      // Input is written in pieces. For example, with 100000 bytes and a pipe that takes 65536, a
      // later round writes the rest, and then stdin is closed so the child sees end of file.
      if (n < 0 || written == input.size()) closeFd(inFd);
    }
  }
  closeFd(inFd);
  closeFd(outFd);
  closeFd(errFd);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by SIGKILL (9) reports 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

nlohmann::json callPage(const nlohmann::json& page, const std::filesystem::path& folder) {
  std::filesystem::path file = folder / "page.json";
  // The temporary stream is flushed and closed at the end of this statement, before vaxor reads
  // the file.
  std::ofstream(file) << page.dump();
  CommandResult r = runVaxor({"call", file.string()});
  // EXPECT rather than ASSERT, so parsing is still tried and the output still shown.
  EXPECT_EQ(r.status, 0) << r.err;
  try {
    return nlohmann::json::parse(r.out);
  } catch (const std::exception& e) {
    // Answers a null JSON value, so the test can go on and report more.
    ADD_FAILURE() << "vaxor call printed no JSON: " << r.out << r.err;
    return {};
  }
}

}  // namespace vaxor::test
