#include "cli/serve_command.h"

#include <csignal>
#include <ostream>

#include "cli/site_settings.h"
#include "web/static_server.h"

namespace vaxor::cli {
namespace {

constexpr const char* kUsage = "usage: vaxor serve [--site DIR] [--port N] [--quiet]\n";

std::atomic<bool> stopServing{false};

extern "C" void onStop(int) { stopServing.store(true); }

}  // namespace

int runServeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::filesystem::path site = std::filesystem::current_path();
  int port = 8080;
  bool quiet = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--site" && i + 1 < args.size()) {
      site = args[++i];
    } else if (a == "--port" && i + 1 < args.size()) {
      const std::string& p = args[++i];
      if (p.empty() || p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos ||
          std::stoi(p) > 65535) {
        err << "vaxor serve: --port needs a port number (0 to 65535), not \"" << p << "\"\n";
        return 2;
      }
      port = std::stoi(p);
    } else if (a == "--quiet" || a == "-q") {
      quiet = true;
    } else if (a == "-h" || a == "--help") {
      out << kUsage;
      return 0;
    } else {
      err << "vaxor serve: unknown argument " << a << '\n' << kUsage;
      return 2;
    }
  }
  try {
    SiteSettings settings = loadSiteSettings(site);
    web::StaticServer server(
        {.webRoot = settings.webRoot, .port = static_cast<uint16_t>(port), .charset = settings.charset});
    out << "serving " << settings.webRoot.string() << " at http://127.0.0.1:" << server.port()
        << "/ (Ctrl-C to stop)" << std::endl;
    stopServing.store(false);
    std::signal(SIGINT, onStop);
    std::signal(SIGTERM, onStop);
    server.run(stopServing, [&](const std::string& line) {
      if (!quiet) out << line << std::endl;
    });
    return 0;
  } catch (const SettingsError& e) {
    err << "vaxor serve: " << e.message << '\n';
  } catch (const std::runtime_error& e) {
    err << "vaxor serve: " << e.what() << '\n';
  }
  return 2;
}

}  // namespace vaxor::cli
