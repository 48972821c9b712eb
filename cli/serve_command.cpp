/*
 * Implements `vaxor serve`. It loads the site settings, resolves the listen address and the access
 * log, and raises the descriptor limit. It then builds the page table, the object factory and a
 * WebSite with the session and application starting values, and starts an HttpServer. The main
 * thread then blocks until SIGINT or SIGTERM and stops the server. The stop signals are blocked
 * before the site and server are built, so any thread they start inherits the mask and only the
 * main thread's sigwait takes the signal. One mutex-guarded callback, shared by site and server,
 * writes error lines. runServe turns settings, listen, script and other standard exceptions into
 * exit status 2.
 */
#include "cli/serve_command.h"

#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <ostream>
#include <thread>

#include "app/objects.h"
#include "cli/command_line.h"
#include "cli/site_settings.h"
#include "host/db/connection.h"
#include "host/db/handle_pool.h"
#include "host/db/statement_values.h"
#include "host/encoding.h"
#include "host/script_error.h"
#include "web/http_server.h"
#include "web/pages/vote_page.h"
#include "web/site_pages.h"
#include "web/web_site.h"

namespace vaxor::cli {
namespace {

struct ServeArgs {
  std::filesystem::path site = std::filesystem::current_path();
  std::optional<std::string> listen;
  std::optional<std::string> accessLog;
  bool quiet = false;
};

// Opens the access log; nullptr for none. Throws SettingsError when the file cannot be opened.
std::FILE* openAccessLog(const ServeArgs& args, const SiteSettings& settings) {
  // Quiet wins over any log file named on the command line or in site.json.
  if (args.quiet) return nullptr;
  // A --access-log value overrides the one in site.json.
  std::string file = args.accessLog.value_or(settings.serve.accessLog);
  // An empty name, meaning neither source gave one, logs to standard output, which CloseLog in
  // serve never closes.
  if (file.empty()) return stdout;
  // A command-line path is used as given, relative to the current folder; a site.json path is
  // relative to the site folder.
  std::filesystem::path path = args.accessLog ? std::filesystem::path(file)
                                              : settings.folder / file;
  // Appending keeps the entries from earlier runs.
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
    // The old mask is saved here so the destructor can put it back.
    pthread_sigmask(SIG_BLOCK, &set_, &previous_);
  }
  ~StopSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
  int wait() {
    int signal = 0;
    // If sigwait fails, signal stays 0, and serve reports that case as "asked to stop".
    sigwait(&set_, &signal);
    return signal;
  }

 private:
  sigset_t set_;
  sigset_t previous_;
};

// The CgiPath of the site's Config row: where its dynamic pages live.
std::string cgiPath(const SiteSettings& settings) {
  db::Connection site;
  site.setSiteFolder(settings.folder);
  site.open(settings.connstr);
  db::Statement row =
      site.session()->prepare("SELECT CgiPath FROM Config ORDER BY ID LIMIT 1", u"vaxor serve");
  // No Config row, or an empty CgiPath, falls back to "/cgi/".
  std::string path = row.step() ? std::string(db::columnText(row, 0)) : std::string();
  return path.empty() ? "/cgi/" : path;
}

int serve(const ServeArgs& args, const std::function<void(web::PageTable&)>& addPages,
          std::ostream& out, std::ostream& err) {
  // This is checked before loading the settings, so a missing folder gets exit status 2 with a
  // hint rather than a settings error.
  if (!std::filesystem::is_directory(args.site)) {
    err << "vaxor serve: the site folder " << args.site.string()
        << " does not exist (give it with --site DIR, or make one with vaxor init DIR)\n";
    return 2;
  }
  SiteSettings settings = loadSiteSettings(args.site);
  std::string address;
  uint16_t port = 0;
  std::string listen = args.listen.value_or(settings.serve.listen);
  // --listen takes precedence over "serve".listen of site.json.
  if (!parseListenAddress(listen, address, port)) {
    err << "vaxor serve: --listen needs ADDR:PORT, such as 127.0.0.1:8080, not \"" << listen
        << "\"\n";
    return 2;
  }
  std::FILE* logFile = openAccessLog(args, settings);
  // CloseLog closes the log on every return or exception out of serve, but never closes stdout.
  struct CloseLog {
    std::FILE* file;
    ~CloseLog() {
      if (file && file != stdout) std::fclose(file);
    }
  } closeLog{logFile};

  // Every connection is a descriptor: allow as many as the system lets this process have.
  rlimit files{};
  // This raises the soft limit to the hard one; a failure of either call is ignored and the old
  // limit stays.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  std::mutex errMutex;
  // err is shared by the network and page threads; the lock keeps lines from interleaving, and
  // endl flushes each line.
  auto errors = [&](std::string_view line) {
    std::lock_guard lock(errMutex);
    err << line << std::endl;
  };
  StopSignals signals;
  // Every request is a page with its own connections; the handles stay open between them, as
  // many of each file as pages can run at once.
  unsigned workers = settings.serve.pageWorkers ? settings.serve.pageWorkers
                                                : 4 * std::max(1u, std::thread::hardware_concurrency());
  // The handle pool is sized to the computed worker count, so each page running at once can keep
  // its own handles open.
  db::HandlePool::shared().enable(workers);
  web::PageTable pages = web::sitePages(settings.connstr, cgiPath(settings));
  if (addPages) addPages(pages);
  ObjectFactory factory;
  app::registerAllObjects(factory);
  web::AccessLog accessLog(logFile);
  KeyedValues sessionStart;
  // These are the session keys the site's pages read: the connection strings, the site id and the
  // channel values, handed to WebSite as sessionStart.
  sessionStart.set(u"connstr", Variant(settings.connstr));
  sessionStart.set(u"cinfoconnstr", Variant(settings.cinfoconnstr));
  sessionStart.set(u"siteid", Variant(settings.siteId));
  sessionStart.set(u"TstrCon", Variant(settings.channelConnstr));
  sessionStart.set(u"qz", Variant(settings.channelSuffix));
  KeyedValues applicationStart;
  // The vote limits go in under the vote page's own keys, narrowed to int32 Variants.
  applicationStart.set(web::kVotesPerAddress, Variant(int32_t(settings.serve.votesPerAddress)));
  applicationStart.set(web::kVoteAddressHours, Variant(int32_t(settings.serve.voteAddressHours)));
  applicationStart.set(u"HouseSiteUrl", Variant(settings.houseSiteUrl));
  applicationStart.set(u"LoveSiteUrl", Variant(settings.loveSiteUrl));
  applicationStart.set(u"JobSiteUrl", Variant(settings.jobSiteUrl));
  web::WebSite site({.siteFolder = settings.folder,
                     .webRoot = settings.webRoot,
                     .charset = settings.charset,
                     .siteDatabase = settings.connstr,
                     .sessionTimeout = settings.serve.sessionTimeout,
                     .trustedProxies = settings.serve.trustedProxies,
                     .maxPageCharacters = settings.maxPageCharacters,
                     .sessionStart = std::move(sessionStart),
                     .applicationStart = std::move(applicationStart),
                     .fetch = settings.fetch},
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
  // The main thread sleeps here until one of the two blocked signals arrives.
  int signal = signals.wait();
  out << "vaxor serve: " << (signal == SIGINT ? "interrupted" : "asked to stop")
      << "; finishing the requests in flight" << std::endl;
  // The server is stopped before the log is flushed, so entries from the last requests in flight
  // reach the log.
  server.stop();
  accessLog.flush();
  out << "vaxor serve: stopped" << std::endl;
  return 0;
}

int runServe(const ServeArgs& parsed, const std::function<void(web::PageTable&)>& addPages,
             std::ostream& out, std::ostream& err) {
  try {
    return serve(parsed, addPages, out, err);
  } catch (const SettingsError& e) {
    err << "vaxor serve: " << e.message << '\n';
  } catch (const web::ListenError& e) {
    err << "vaxor serve: " << e.what() << '\n';
  } catch (const ScriptError& e) {
    err << "vaxor serve: cannot open the site database: " << toUtf8(e.description()) << '\n';
  } catch (const std::exception& e) {
    err << "vaxor serve: " << e.what() << '\n';
  }
  // Every caught exception ends with status 2; a ScriptError here comes from opening the site
  // database in cgiPath.
  return 2;
}

}  // namespace

void addServeCommand(CommandLine& commands, std::ostream& out, std::ostream& err,
                     std::function<void(web::PageTable&)> addPages) {
  // The option bindings and the callback share this object, so runServe sees the parsed values.
  auto args = std::make_shared<ServeArgs>();
  CLI::App& command = commands.add(
      "serve",
      "run the site's web server: its published pages and its handler pages, with sessions in "
      "the site database",
      [args, addPages, &out, &err] { return runServe(*args, addPages, out, err); });
  command.add_option("--site", args->site, "the site folder (default: the current folder)")
      ->type_name("DIR");
  command
      .add_option_function<std::string>(
          "--listen", [args](const std::string& value) { args->listen = value; },
          "where to listen (default 127.0.0.1:8080, or \"serve\".listen of site.json)")
      ->type_name("ADDR:PORT");
  command
      .add_option_function<std::string>(
          "--access-log", [args](const std::string& value) { args->accessLog = value; },
          "append the access log to FILE instead of standard output")
      ->type_name("FILE");
  command.add_flag("-q,--quiet", args->quiet, "no access log");
}

}  // namespace vaxor::cli
