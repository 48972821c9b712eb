#pragma once
// Serves a site's web root over HTTP on the loopback interface, so that a published site can be
// browsed. Static files only: the site's dynamic pages are not run here.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace vaxor::web {

struct StaticServerOptions {
  std::filesystem::path webRoot;
  uint16_t port = 8080;           // 0: any free port
  std::string charset = "gb2312"; // of the published pages, for their Content-Type
};

class StaticServer {
 public:
  // Binds 127.0.0.1:port; throws std::runtime_error with the reason when it cannot.
  explicit StaticServer(StaticServerOptions options);
  ~StaticServer();
  StaticServer(const StaticServer&) = delete;
  StaticServer& operator=(const StaticServer&) = delete;

  uint16_t port() const { return port_; }
  // Answers requests until `stop` turns true; `log` receives one line per request.
  void run(const std::atomic<bool>& stop, const std::function<void(const std::string&)>& log);

 private:
  void answer(int client, const std::function<void(const std::string&)>& log);

  StaticServerOptions options_;
  int listener_ = -1;
  uint16_t port_ = 0;
};

// The content type of a file, by its extension.
std::string contentType(const std::filesystem::path& file, const std::string& charset);

}  // namespace vaxor::web
