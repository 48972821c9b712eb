#include "cli/serve_command.h"

#include <pthread.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <ostream>

#include "app/objects.h"
#include "cli/site_settings.h"
#include "host/encoding.h"
#include "host/script_error.h"
#include "web/http_server.h"
#include "web/web_site.h"

namespace vaxor::cli {
namespace {

constexpr const char* kUsage =
    "usage: vaxor serve [--site DIR] [--listen ADDR:PORT] [--access-log FILE] [--quiet]\n"
    "  --listen      where to listen (default 127.0.0.1:8080, or \"serve\".listen of site.json)\n"
    "  --access-log  append the access log to FILE instead of standard output\n"
    "  --quiet       no access log\n";

struct ServeArgs {
  std::filesystem::path site = std::filesystem::current_path();
  std::optional<std::string> listen;
  std::optional<std::string> accessLog;
  bool quiet = false;
};

// Opens the access log; nullptr for none. Throws SettingsError when the file cannot be opened.
std::FILE* openAccessLog(const ServeArgs& args, const SiteSettings& settings) {
  if (args.quiet) return nullptr;
  std::string file = args.accessLog.value_or(settings.serve.accessLog);
  if (file.empty()) return stdout;
  std::filesystem::path path = args.accessLog ? std::filesystem::path(file)
                                              : settings.folder / file;
  std::FILE* out = std::fopen(path.c_str(), "a");
  if (!out) {
    throw SettingsError{"cannot open the access log " + path.string() + ": " +
                        std::strerror(errno)};
  }
  return out;
}

// Blocks the stop signals in this thread and in every thread started after it, so that they
// can be awaited here with sigwait; restores the mask when done.
class StopSignals {
 public:
  StopSignals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, &previous_);
  }
  ~StopSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  int wait() {
    int signal = 0;
    sigwait(&set_, &signal);
    return signal;
  }

 private:
  sigset_t set_;
  sigset_t previous_;
};

int serve(const ServeArgs& args, web::PageTable pages, std::ostream& out, std::ostream& err) {
  if (!std::filesystem::is_directory(args.site)) {
    err << "vaxor serve: the site folder " << args.site.string()
        << " does not exist (give it with --site DIR, or make one with vaxor init DIR)\n";
    return 2;
  }
  SiteSettings settings = loadSiteSettings(args.site);
  std::string address;
  uint16_t port = 0;
  std::string listen = args.listen.value_or(settings.serve.listen);
  if (!parseListenAddress(listen, address, port)) {
    err << "vaxor serve: --listen needs ADDR:PORT, such as 127.0.0.1:8080, not \"" << listen
        << "\"\n";
    return 2;
  }
  std::FILE* logFile = openAccessLog(args, settings);
  struct CloseLog {
    std::FILE* file;
    ~CloseLog() {
      if (file && file != stdout) std::fclose(file);
    }
  } closeLog{logFile};

  // Every connection is a descriptor: allow as many as the system lets this process have.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  std::mutex errMutex;
  auto errors = [&](std::string_view line) {
    std::lock_guard lock(errMutex);
    err << line << std::endl;
  };
  StopSignals signals;
  ObjectFactory factory;
  app::registerAllObjects(factory);
  web::AccessLog accessLog(logFile);
  web::WebSite site({.siteFolder = settings.folder,
                     .webRoot = settings.webRoot,
                     .charset = settings.charset,
                     .siteDatabase = settings.connstr,
                     .sessionTimeout = settings.serve.sessionTimeout,
                     .trustedProxies = settings.serve.trustedProxies},
                    std::move(pages), factory, accessLog, errors);
  web::HttpServer server({.address = address,
                          .port = port,
                          .limits = settings.serve.limits,
                          .networkThreads = settings.serve.networkThreads,
                          .pageWorkers = settings.serve.pageWorkers},
                         site, errors);
  std::string shownAddress = address.find(':') != std::string::npos ? "[" + address + "]" : address;
  out << "vaxor serve: serving " << settings.webRoot.string() << " at http://" << shownAddress
      << ":" << server.port() << "/ (Ctrl-C to stop)" << std::endl;
  int signal = signals.wait();
  out << "vaxor serve: " << (signal == SIGINT ? "interrupted" : "asked to stop")
      << "; finishing the requests in flight" << std::endl;
  server.stop();
  accessLog.flush();
  out << "vaxor serve: stopped" << std::endl;
  return 0;
}

}  // namespace

int runServeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                    web::PageTable pages) {
  ServeArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool hasValue = i + 1 < args.size();
    if (a == "--site" && hasValue) {
      parsed.site = args[++i];
    } else if (a == "--listen" && hasValue) {
      parsed.listen = args[++i];
    } else if (a == "--access-log" && hasValue) {
      parsed.accessLog = args[++i];
    } else if (a == "--quiet" || a == "-q") {
      parsed.quiet = true;
    } else if (a == "-h" || a == "--help") {
      out << kUsage;
      return 0;
    } else {
      err << "vaxor serve: unknown argument " << a << '\n' << kUsage;
      return 2;
    }
  }
  try {
    return serve(parsed, std::move(pages), out, err);
  } catch (const SettingsError& e) {
    err << "vaxor serve: " << e.message << '\n';
  } catch (const web::ListenError& e) {
    err << "vaxor serve: " << e.what() << '\n';
  } catch (const ScriptError& e) {
    err << "vaxor serve: cannot open the site database: " << toUtf8(e.description()) << '\n';
  } catch (const std::exception& e) {
    err << "vaxor serve: " << e.what() << '\n';
  }
  return 2;
}

}  // namespace vaxor::cli
