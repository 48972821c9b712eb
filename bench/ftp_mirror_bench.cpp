// Mirroring 1,000 small files (10 folders of 100) to one FTP server on loopback, side by side
// with `lftp -e "mirror -R"` on the same files and the same server in the same run. Each round
// empties the server, times our folder walk and upload (bianli, then MakeFTPFile with its
// progress lines), empties the server again and times lftp as a whole command. Reported: our time
// per round, lftp's (counter lftp_s) and their ratio (counter ratio; target at most 1.5).
//
// The server is the test suite's pyftpdlib script (tests/support/ftp_server.py); the benchmark
// starts it and stops it. Needs /usr/bin/python3 with pyftpdlib and lftp (both installed by ./run).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/objects.h"
#include "component/parts.h"
#include "host/encoding.h"
#include "host/local/local_page.h"
#include "host/runtime.h"

extern char** environ;

namespace {

using namespace vaxor;
using Clock = std::chrono::steady_clock;

constexpr int kFolders = 10;
constexpr int kFilesPerFolder = 100;

const std::filesystem::path kSourceDir =
    std::filesystem::path(__FILE__).parent_path().parent_path();

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vaxor-mirror-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

pid_t spawn(std::vector<std::string> args, posix_spawn_file_actions_t* actions) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (::posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + args[0]);
  }
  return pid;
}

// The loopback server of the test suite: "READY <port>" on its output, gone when its input closes.
class LoopbackServer {
 public:
  explicit LoopbackServer(const std::filesystem::path& root) {
    int in[2];
    int out[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_ = spawn({"/usr/bin/python3", (kSourceDir / "tests/support/ftp_server.py").string(),
                  "--root", root.string(), "--log", "/dev/null"},
                 &actions);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    input_ = in[1];
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 20000) > 0) {
      char chunk[64];
      ssize_t n = ::read(out[0], chunk, sizeof chunk);
      if (n <= 0) break;
      line.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    if (!line.starts_with("READY ")) throw std::runtime_error("the FTP server did not start");
    port_ = static_cast<uint16_t>(std::stoi(line.substr(6)));
  }
  ~LoopbackServer() {
    ::close(input_);
    ::waitpid(pid_, nullptr, 0);
  }
  uint16_t port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int input_ = -1;
  uint16_t port_ = 0;
};

void emptyFolder(const std::filesystem::path& folder) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::filesystem::remove_all(entry.path());
  }
}

// The files that arrived, so that a round in which either side failed does not count.
int filesBelow(const std::filesystem::path& folder) {
  int count = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    count += entry.is_regular_file() ? 1 : 0;
  }
  return count;
}

double secondsOf(const std::function<void()>& work) {
  auto start = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void runLftp(uint16_t port, const std::filesystem::path& local) {
  std::string script = "mirror -R " + local.string() + " /site; quit";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = spawn(
      {"lftp", "-u", "writer,writer-pw", "-p", std::to_string(port), "-e", script, "127.0.0.1"},
      &actions);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("lftp failed");
}

void BM_MirrorThousandFilesBesideLftp(benchmark::State& state) {
  TemporaryFolder folder;
  std::filesystem::path webRoot = folder.path() / "www";
  std::filesystem::path serverRoot = folder.path() / "ftp";
  std::filesystem::create_directories(serverRoot);
  std::string page(2048, 'x');
  for (int f = 0; f < kFolders; ++f) {
    std::filesystem::path dir = webRoot / "site" / ("f" + std::to_string(f));
    std::filesystem::create_directories(dir);
    for (int i = 0; i < kFilesPerFolder; ++i) {
      std::ofstream(dir / ("p" + std::to_string(i) + ".html"), std::ios::binary) << page;
    }
  }
  LoopbackServer server(serverRoot);

  ObjectFactory factory;
  app::registerAllObjects(factory);
  LocalPageSettings settings;
  settings.webRoot = webRoot;
  settings.siteFolder = folder.path();
  settings.syslog = false;
  LocalPage localPage(factory, settings);
  auto component =
      std::dynamic_pointer_cast<component::Zolcode4>(localPage.createObject(u"vaxor.zolcode4"));
  frame::Frame& frame = component->frame();
  frame.props.isuseFTP = Variant(1);
  frame.props.ipFTP = Variant(u"127.0.0.1");
  frame.props.userFTP = Variant(u"writer");
  frame.props.passFTP = Variant(u"writer-pw");
  frame.props.portFTP = Variant(rt::CStr(Variant(static_cast<int16_t>(server.port()))));
  aspftp::FtpMirror& mirror = component->parts().ftpMirror;

  double ours = 0;
  double lftp = 0;
  for (auto _ : state) {
    emptyFolder(serverRoot);
    frame.ClearFTPSession();
    double round = secondsOf([&] {
      Variant path(u"/site");
      mirror.bianli(path);
      mirror.MakeFTPFile(localPage.session().get(u"File"), localPage.session().get(u"FileName"));
    });
    state.SetIterationTime(round);
    ours += round;
    localPage.sink().clear();
    bool oursArrived = filesBelow(serverRoot) == kFolders * kFilesPerFolder;
    emptyFolder(serverRoot);
    lftp += secondsOf([&] { runLftp(server.port(), webRoot / "site"); });
    if (!oursArrived || filesBelow(serverRoot) != kFolders * kFilesPerFolder) {
      state.SkipWithError("not every file arrived");
      return;
    }
  }
  auto rounds = static_cast<double>(state.iterations());
  state.counters["ours_s"] = ours / rounds;
  state.counters["lftp_s"] = lftp / rounds;
  state.counters["ratio"] = ours / lftp;
  state.SetItemsProcessed(state.iterations() * kFolders * kFilesPerFolder);
}

BENCHMARK(BM_MirrorThousandFilesBesideLftp)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
