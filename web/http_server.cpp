#include "web/http_server.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <csignal>
#include <cstdarg>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_set>

#include "web/ascii.h"
#include "web/page_workers.h"
#include "web/unique_fd.h"

// The server is built on GNU libmicrohttpd: an epoll event loop per network thread, keep-alive,
// HEAD, Expect: 100-continue, sendfile and a per-connection memory pool that bounds the request
// head. Handler pages run on PageWorkers while their connection is suspended, so a slow page
// never stalls a network thread. See docs/architecture.md for why this library.

namespace vaxor::web {
namespace {

using Clock = std::chrono::steady_clock;

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

// What the server keeps for one open connection.
struct ConnectionState {
  int fd = -1;
  std::string rawUri;  // of the request being read, as sent
  // When the request being awaited must be in whole (steady milliseconds); 0 while a request is
  // being answered.
  std::atomic<int64_t> deadline{0};
};

// What the server keeps for one request.
struct Exchange {
  HttpRequest request;
  ConnectionState* connection = nullptr;
  bool page = false;
  bool tooLarge = false;  // the body passed the limit while it arrived
  std::mutex mutex;  // between the network thread and the page worker
  bool suspended = false;
  std::optional<HttpResponse> answer;
  int status = 0;
  uint64_t bytes = 0;
};

struct ListenSocket {
  UniqueFd fd;
  uint16_t port = 0;
};

ListenSocket openListenSocket(const std::string& address, uint16_t port) {
  sockaddr_storage storage{};
  socklen_t length;
  std::string shown = address.find(':') != std::string::npos ? "[" + address + "]" : address;
  shown += ":" + std::to_string(port);
  if (auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
      inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(port);
    length = sizeof *v4;
  } else if (auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
             inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    length = sizeof *v6;
  } else {
    throw ListenError("\"" + address + "\" is not an IP address (give --listen ADDR:PORT, such "
                      "as 127.0.0.1:8080)");
  }
  ListenSocket out;
  out.fd.reset(::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  if (!out.fd) throw ListenError(std::string("cannot open a socket: ") + std::strerror(errno));
  int yes = 1;
  ::setsockopt(out.fd.get(), SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (::bind(out.fd.get(), reinterpret_cast<sockaddr*>(&storage), length) != 0) {
    int why = errno;
    if (why == EADDRINUSE) {
      throw ListenError(shown + " is already in use (is another server running there? choose "
                                "another port with --listen)");
    }
    if (why == EADDRNOTAVAIL) {
      throw ListenError(shown + " is not an address of this machine");
    }
    if (why == EACCES) {
      throw ListenError("no permission to listen on " + shown +
                        " (ports below 1024 need privileges)");
    }
    throw ListenError("cannot listen on " + shown + ": " + std::strerror(why));
  }
  if (::listen(out.fd.get(), 511) != 0) {
    throw ListenError("cannot listen on " + shown + ": " + std::strerror(errno));
  }
  ::getsockname(out.fd.get(), reinterpret_cast<sockaddr*>(&storage), &length);
  out.port = storage.ss_family == AF_INET
                 ? ntohs(reinterpret_cast<sockaddr_in*>(&storage)->sin_port)
                 : ntohs(reinterpret_cast<sockaddr_in6*>(&storage)->sin6_port);
  return out;
}

std::string addressText(const sockaddr* address, uint16_t& port) {
  char text[INET6_ADDRSTRLEN] = "";
  port = 0;
  if (!address) return {};
  if (address->sa_family == AF_INET) {
    auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
    port = ntohs(v4->sin_port);
  } else if (address->sa_family == AF_INET6) {
    auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
    port = ntohs(v6->sin6_port);
  }
  return text;
}

}  // namespace

struct HttpServer::State {
  HttpServerOptions options;
  HttpHandler& handler;
  std::function<void(std::string_view)> errors;
  uint16_t port = 0;
  MHD_Daemon* daemon = nullptr;
  std::unique_ptr<PageWorkers> workers;

  std::atomic<bool> stopping{false};
  std::mutex flightMutex;
  std::condition_variable flightDone;
  int inFlight = 0;

  // Connections with their deadlines, watched by one thread that cuts those past it.
  std::mutex connectionsMutex;
  std::unordered_set<ConnectionState*> connections;
  std::thread deadlineWatch;
  std::mutex watchMutex;
  std::condition_variable watchWake;
  bool watchStop = false;

  State(HttpServerOptions o, HttpHandler& h, std::function<void(std::string_view)> e)
      : options(std::move(o)), handler(h), errors(std::move(e)) {}

  int64_t requestDeadline() const {
    return nowMs() + std::chrono::duration_cast<std::chrono::milliseconds>(
                         options.limits.requestTimeout)
                         .count();
  }

  void watchDeadlines() {
    std::unique_lock lock(watchMutex);
    while (!watchStop) {
      watchWake.wait_for(lock, std::chrono::milliseconds(250));
      int64_t now = nowMs();
      std::lock_guard guard(connectionsMutex);
      for (ConnectionState* c : connections) {
        int64_t deadline = c->deadline.load();
        // Shutting the socket down (not closing it) makes the library close the connection
        // itself, on its own thread; the descriptor stays valid until then.
        if (deadline != 0 && now > deadline) {
          c->deadline.store(0);
          ::shutdown(c->fd, SHUT_RDWR);
        }
      }
    }
  }

  void requestStarted() {
    std::lock_guard lock(flightMutex);
    ++inFlight;
  }
  void requestEnded() {
    std::lock_guard lock(flightMutex);
    if (--inFlight == 0) flightDone.notify_all();
  }
};

namespace {

using State = HttpServer::State;

void onLibraryMessage(void* cls, const char* format, va_list args) {
  auto* state = static_cast<State*>(cls);
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  std::string_view text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  if (state->errors) state->errors(text);
}

void onConnection(void* cls, MHD_Connection* connection, void** socketContext,
                  MHD_ConnectionNotificationCode code) {
  auto* state = static_cast<State*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    auto* c = new ConnectionState;
    c->fd = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD)->connect_fd;
    c->deadline.store(state->requestDeadline());
    *socketContext = c;
    std::lock_guard lock(state->connectionsMutex);
    state->connections.insert(c);
  } else {
    auto* c = static_cast<ConnectionState*>(*socketContext);
    if (!c) return;
    {
      std::lock_guard lock(state->connectionsMutex);
      state->connections.erase(c);
    }
    delete c;
    *socketContext = nullptr;
  }
}

ConnectionState* connectionState(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<ConnectionState*>(info->socket_context) : nullptr;
}

// Keeps the request target exactly as sent; the library would hand it over decoded.
void* onRequestLine(void*, const char* uri, MHD_Connection* connection) {
  if (ConnectionState* c = connectionState(connection)) c->rawUri = uri ? uri : "";
  return nullptr;
}

MHD_Result collectHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
  static_cast<HeaderList*>(cls)->emplace_back(key ? key : "", value ? value : "");
  return MHD_YES;
}

// The length a request declares for its body; 0 when it declares none.
uint64_t declaredLength(const HttpRequest& request) {
  std::string_view text = request.header("Content-Length");
  uint64_t length = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (ec == std::errc::result_out_of_range) return UINT64_MAX;
  return ec == std::errc() && end == text.data() + text.size() ? length : 0;
}

HttpResponse tooLarge() { return plainAnswer(413, "The request body is too large."); }

void freeText(void* text) { delete static_cast<std::string*>(text); }

MHD_Result queue(State& state, MHD_Connection* connection, Exchange& exchange,
                 HttpResponse answer) {
  MHD_Response* response;
  exchange.bytes = answer.bodyLength();
  if (answer.file.fd) {
    response = MHD_create_response_from_fd_at_offset64(answer.file.length, answer.file.fd.get(),
                                                       answer.file.offset);
    if (response) answer.file.fd.release();
  } else {
    auto* body = new std::string(std::move(answer.body));
    response = MHD_create_response_from_buffer_with_free_callback_cls(body->size(), body->data(),
                                                                       freeText, body);
    if (!response) delete body;
  }
  if (!response) return MHD_NO;
  for (const auto& [name, value] : answer.headers) {
    if (equalsIgnoringCase(name, "Content-Length")) continue;
    MHD_add_response_header(response, name.c_str(), value.c_str());
  }
  if (state.stopping.load()) MHD_add_response_header(response, "Connection", "close");
  exchange.status = answer.status;
  MHD_Result result =
      MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
  MHD_destroy_response(response);
  return result;
}

// Sends the answer a page worker left.
MHD_Result queueAnswer(State& state, MHD_Connection* connection, Exchange& exchange) {
  HttpResponse answer = std::move(*exchange.answer);
  exchange.answer.reset();
  return queue(state, connection, exchange, std::move(answer));
}

void startExchange(State& state, MHD_Connection* connection, Exchange& exchange,
                   const char* url, const char* method, const char* version) {
  HttpRequest& r = exchange.request;
  exchange.connection = connectionState(connection);
  r.method = method;
  r.version = version;
  r.target = exchange.connection && !exchange.connection->rawUri.empty()
                 ? std::move(exchange.connection->rawUri)
                 : std::string(url);
  MHD_get_connection_values(connection, MHD_HEADER_KIND, collectHeader, &r.headers);
  const MHD_ConnectionInfo* client =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  r.remoteAddress = addressText(client ? client->client_addr : nullptr, r.remotePort);
  r.localPort = state.port;
}

// The library calls this once the head is in, then with each piece of the body, then once the
// body is complete, and again after a suspended connection is resumed. An answer is queued only
// in the first call (a refusal that ends the connection) or once the body is complete: the
// library takes none while a body is still arriving, and one given early closes the connection.
MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method,
                     const char* version, const char* uploadData, size_t* uploadSize,
                     void** requestContext) {
  auto* state = static_cast<State*>(cls);
  auto* exchange = static_cast<Exchange*>(*requestContext);
  if (!exchange) {
    exchange = new Exchange;
    *requestContext = exchange;
    state->requestStarted();
    startExchange(*state, connection, *exchange, url, method, version);
    try {
      exchange->answer = state->handler.answerAtOnce(exchange->request);
    } catch (const std::exception& e) {
      if (state->errors) state->errors(std::string("answering a request failed: ") + e.what());
      exchange->answer = plainAnswer(500);
    }
    if (exchange->answer) {
      if (exchange->connection) exchange->connection->deadline.store(0);
    } else {
      exchange->page = true;
      if (declaredLength(exchange->request) > state->options.limits.maxBodyBytes) {
        return queue(*state, connection, *exchange, tooLarge());
      }
    }
    return MHD_YES;
  }
  if (*uploadSize != 0) {
    // A body too large is read to its end (within the request time) and dropped, so that the
    // 413 can be sent; a body of a static request is dropped as it comes.
    if (exchange->page && !exchange->tooLarge) {
      if (exchange->request.body.size() + *uploadSize > state->options.limits.maxBodyBytes) {
        exchange->tooLarge = true;
        exchange->request.body.clear();
        exchange->request.body.shrink_to_fit();
      } else {
        exchange->request.body.append(uploadData, *uploadSize);
      }
    }
    *uploadSize = 0;
    return MHD_YES;
  }
  if (exchange->status != 0) return MHD_YES;  // answered already
  if (exchange->tooLarge) return queue(*state, connection, *exchange, tooLarge());
  if (exchange->answer) return queueAnswer(*state, connection, *exchange);
  if (exchange->connection) exchange->connection->deadline.store(0);
  bool accepted = state->workers->submit([state, connection, exchange] {
    HttpResponse answer;
    try {
      answer = state->handler.answerPage(exchange->request);
    } catch (const std::exception& e) {
      if (state->errors) state->errors(std::string("a page failed: ") + e.what());
      answer = plainAnswer(500);
    }
    bool resume;
    {
      std::lock_guard lock(exchange->mutex);
      exchange->answer = std::move(answer);
      resume = exchange->suspended;
    }
    if (resume) MHD_resume_connection(connection);
  });
  if (!accepted) {
    HttpResponse busy = plainAnswer(503, "The server is too busy; try again shortly.");
    busy.addHeader("Retry-After", "5");
    return queue(*state, connection, *exchange, std::move(busy));
  }
  std::lock_guard lock(exchange->mutex);
  if (exchange->answer) return queueAnswer(*state, connection, *exchange);
  exchange->suspended = true;
  MHD_suspend_connection(connection);
  return MHD_YES;
}

void onCompleted(void* cls, MHD_Connection*, void** requestContext, MHD_RequestTerminationCode) {
  auto* state = static_cast<State*>(cls);
  auto* exchange = static_cast<Exchange*>(*requestContext);
  if (!exchange) return;
  *requestContext = nullptr;
  try {
    state->handler.completed(exchange->request, exchange->status, exchange->bytes);
  } catch (const std::exception&) {
    // A log that cannot be written must not take the connection down.
  }
  if (exchange->connection) exchange->connection->deadline.store(state->requestDeadline());
  delete exchange;
  state->requestEnded();
}

}  // namespace

HttpServer::HttpServer(HttpServerOptions options, HttpHandler& handler,
                       std::function<void(std::string_view)> errors)
    : state_(std::make_unique<State>(std::move(options), handler, std::move(errors))) {
  // A client that goes away while a file is being sent must not end the process.
  std::signal(SIGPIPE, SIG_IGN);
  State& s = *state_;
  unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  if (s.options.networkThreads == 0) s.options.networkThreads = processors;
  if (s.options.pageWorkers == 0) s.options.pageWorkers = 4 * processors;

  ListenSocket listener = openListenSocket(s.options.address, s.options.port);
  s.port = listener.port;
  s.workers = std::make_unique<PageWorkers>(PageWorkersOptions{
      .workers = s.options.pageWorkers, .maxWorkers = s.options.pageWorkers + 64});
  // The pool holds the request head and the library's buffers; a head that does not fit is
  // refused with 431.
  size_t pool = std::max<size_t>(s.options.limits.maxHeaderBytes + 8 * 1024, 16 * 1024);
  unsigned idle = static_cast<unsigned>(s.options.limits.idleTimeout.count());
  s.daemon = MHD_start_daemon(
      MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME |
          MHD_USE_ERROR_LOG,
      0, nullptr, nullptr, &onRequest, &s,
      MHD_OPTION_EXTERNAL_LOGGER, &onLibraryMessage, &s,
      MHD_OPTION_LISTEN_SOCKET, listener.fd.get(),
      MHD_OPTION_THREAD_POOL_SIZE, s.options.networkThreads,
      MHD_OPTION_CONNECTION_LIMIT, s.options.limits.maxConnections,
      MHD_OPTION_CONNECTION_TIMEOUT, idle,
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, pool,
      MHD_OPTION_NOTIFY_CONNECTION, &onConnection, &s,
      MHD_OPTION_URI_LOG_CALLBACK, &onRequestLine, &s,
      MHD_OPTION_NOTIFY_COMPLETED, &onCompleted, &s,
      MHD_OPTION_SIGPIPE_HANDLED_BY_APP, 1,
      MHD_OPTION_END);
  if (!s.daemon) {
    s.workers->finish();
    throw ListenError("the HTTP server could not start on port " + std::to_string(s.port));
  }
  listener.fd.release();  // the library owns it now
  s.deadlineWatch = std::thread([&s] { s.watchDeadlines(); });
}

HttpServer::~HttpServer() { stop(std::chrono::seconds(0)); }

uint16_t HttpServer::port() const { return state_->port; }

void HttpServer::stop(std::chrono::seconds grace) {
  State& s = *state_;
  if (!s.daemon) return;
  s.stopping.store(true);
  MHD_socket listener = MHD_quiesce_daemon(s.daemon);
  if (listener != MHD_INVALID_SOCKET) ::close(listener);
  {
    std::unique_lock lock(s.flightMutex);
    s.flightDone.wait_for(lock, grace, [&s] { return s.inFlight == 0; });
  }
  // Pages that were started still finish, so that every suspended connection is resumed before
  // the library closes them.
  s.workers->finish();
  {
    std::lock_guard lock(s.watchMutex);
    s.watchStop = true;
  }
  s.watchWake.notify_all();
  if (s.deadlineWatch.joinable()) s.deadlineWatch.join();
  MHD_stop_daemon(s.daemon);
  s.daemon = nullptr;
}

}  // namespace vaxor::web
