#pragma once
// The HTTP server under `vaxor serve`: HTTP/1.1 with keep-alive on an event loop per network
// thread, handler pages on a separate pool of page workers, and limits on header size, body size,
// request time and open connections so that slow or huge requests cannot starve anybody. The HTTP
// library stays inside http_server.cpp.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "web/http_message.h"

namespace vaxor::web {

struct HttpLimits {
  std::size_t maxHeaderBytes = 16 * 1024;  // request line and headers together
  std::size_t maxBodyBytes = 1024 * 1024;
  unsigned maxConnections = 1024;
  std::chrono::seconds idleTimeout{30};     // a connection that sends and reads nothing
  std::chrono::seconds requestTimeout{60};  // to receive one whole request, head and body
};

struct HttpServerOptions {
  std::string address = "127.0.0.1";
  uint16_t port = 8080;  // 0: any free port
  HttpLimits limits;
  unsigned networkThreads = 0;  // 0: one per processor
  unsigned pageWorkers = 0;     // 0: four per processor
};

// Receives the requests. Called on several threads at once.
class HttpHandler {
 public:
  virtual ~HttpHandler() = default;
  // On a network thread once the head is in: the answer (static files, refusals), or nullopt
  // when the request is for a handler page, which `answerPage` then answers on a page worker
  // with the whole body.
  virtual std::optional<HttpResponse> answerAtOnce(const HttpRequest& head) = 0;
  virtual HttpResponse answerPage(const HttpRequest& request) = 0;
  // After an answer has gone out (or its connection was lost); `status` is what was queued.
  virtual void completed(const HttpRequest& request, int status, uint64_t bytes) = 0;
};

// A server that cannot start: the address is taken, not local, not an address at all, ...
struct ListenError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class HttpServer {
 public:
  // Binds and serves at once. `errors` receives the library's own complaints (one line each).
  HttpServer(HttpServerOptions options, HttpHandler& handler,
             std::function<void(std::string_view)> errors);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  uint16_t port() const;
  // Stops accepting, lets the requests in flight finish (waiting at most `grace`), then closes
  // every connection.
  void stop(std::chrono::seconds grace = std::chrono::seconds(30));

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace vaxor::web
