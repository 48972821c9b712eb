/*
 * Serves files from the web root on the loopback address, one connection at a time. run polls the
 * listener with a short timeout so that stop is noticed. answer reads the request head, decodes
 * the path, maps it through mapWebPath, picks an index document for folders, checks that the
 * result stays inside the root and replies with the whole file. Every reply closes the connection,
 * and log receives the status and target once per request.
 */
#include "web/static_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <optional>
#include <stdexcept>

#include "host/encoding.h"
#include "host/page/web_path.h"
#include "host/real_path.h"
#include "host/script_error.h"

namespace vaxor::web {
namespace {

namespace fs = std::filesystem;

// At most about 16 KiB of request head is read; a longer head is parsed from what was read.
constexpr std::size_t kMaxHeader = 16 * 1024;

void sendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE; a failed or zero send ends
    // the write silently.
    ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

std::string statusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    // Only the statuses this server sends have their own text; any other reads "Error".
    default: return "Error";
  }
}

void reply(int fd, int status, const std::string& type, const std::string& body, bool head,
           const std::string& extraHeaders = "") {
  std::ostringstream out;
  out << "HTTP/1.1 " << status << ' ' << statusText(status) << "\r\n"
      << "Content-Type: " << type << "\r\n"
      << "Content-Length: " << body.size() << "\r\n"
      << extraHeaders << "Connection: close\r\n\r\n";
  sendAll(fd, out.str());
  if (!head) sendAll(fd, body);
}

// Percent-decoding of the path part of a request target; nullopt for a malformed escape.
std::optional<std::string> decodePath(std::string_view target) {
  std::string out;
  for (std::size_t i = 0; i < target.size(); ++i) {
    char c = target[i];
    if (c == '%') {
      // An escape needs two hex digits after the percent sign, so "%4" at the end or "%zz" make
      // the whole path malformed.
      if (i + 2 >= target.size() || !std::isxdigit(static_cast<unsigned char>(target[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(target[i + 2]))) {
        return std::nullopt;
      }
      // Each escape becomes one raw byte, so "%2F" puts a slash into the decoded path.
      out.push_back(static_cast<char>(std::stoi(std::string(target.substr(i + 1, 2)), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

}  // namespace

std::string contentType(const fs::path& file, const std::string& charset) {
  std::string ext = file.extension().string();
  // The extension is lowercased, so ".HTML" and ".html" get the same type.
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Text types carry the site's charset; the other types do not.
  if (ext == ".html" || ext == ".htm" || ext == ".shtml") return "text/html; charset=" + charset;
  if (ext == ".js") return "application/javascript; charset=" + charset;
  if (ext == ".css") return "text/css; charset=" + charset;
  if (ext == ".txt") return "text/plain; charset=" + charset;
  if (ext == ".xml") return "application/xml";
  if (ext == ".png") return "image/png";
  if (ext == ".gif") return "image/gif";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".svg") return "image/svg+xml";
  if (ext == ".ico") return "image/x-icon";
  return "application/octet-stream";
}

StaticServer::StaticServer(StaticServerOptions options) : options_(std::move(options)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  int yes = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // Only the loopback interface is bound, so the server can be reached from this machine alone.
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(options_.port);
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener_, 64) != 0) {
    std::string why = std::strerror(errno);
    ::close(listener_);
    throw std::runtime_error("cannot listen on 127.0.0.1:" + std::to_string(options_.port) +
                             ": " + why);
  }
  socklen_t len = sizeof addr;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
}

StaticServer::~StaticServer() {
  if (listener_ >= 0) ::close(listener_);
}

void StaticServer::run(const std::atomic<bool>& stop,
                       const std::function<void(const std::string&)>& log) {
  while (!stop.load()) {
    pollfd p{listener_, POLLIN, 0};
    // The 200 ms poll timeout bounds how long run takes to notice stop.
    if (::poll(&p, 1, 200) <= 0) continue;
    int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    // A failed accept is skipped and the loop goes on.
    if (client < 0) continue;
    answer(client, log);
    ::close(client);
  }
}

void StaticServer::answer(int client, const std::function<void(const std::string&)>& log) {
  std::string request;
  char buf[4096];
  // Reading stops at the blank line that ends the head or at the size limit. Five seconds of
  // silence or a closed peer drops the connection without a reply.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kMaxHeader) {
    pollfd p{client, POLLIN, 0};
    if (::poll(&p, 1, 5000) <= 0) return;
    ssize_t n = ::recv(client, buf, sizeof buf, 0);
    if (n <= 0) return;
    request.append(buf, static_cast<std::size_t>(n));
  }
  std::string line = request.substr(0, request.find("\r\n"));
  std::istringstream words(line);
  std::string method, target, version;
  words >> method >> target >> version;
  auto done = [&](int status) { log(std::to_string(status) + " " + method + " " + target); };
  bool head = method == "HEAD";
  if (method != "GET" && !head) {
    reply(client, 405, "text/plain", "only GET and HEAD\n", false, "Allow: GET, HEAD\r\n");
    return done(405);
  }
  // The query and fragment are cut off before decoding.
  std::string pathPart = target.substr(0, target.find_first_of("?#"));
  auto decoded = decodePath(pathPart);
  if (!decoded || decoded->empty() || decoded->front() != '/') {
    reply(client, 400, "text/plain", "bad request\n", head);
    return done(400);
  }
  fs::path file;
  try {
    file = mapWebPath(options_.webRoot, fromUtf8(*decoded));
  } catch (const ScriptError&) {
    reply(client, 403, "text/plain", "outside the web root\n", head);
    return done(403);
  }
  std::error_code ec;
  if (fs::is_directory(file, ec)) {
    // The redirect keeps the client's undecoded path and adds the slash.
    if (decoded->back() != '/') {
      reply(client, 301, "text/plain", "", head, "Location: " + pathPart + "/\r\n");
      return done(301);
    }
    // The first index name that is a regular file is used. If none is, file stays the folder and
    // becomes a 404 below.
    for (const char* index : {"index.html", "index.htm", "default.htm", "default.html"}) {
      if (fs::is_regular_file(file / index, ec)) {
        file /= index;
        break;
      }
    }
  }
  // This check runs after the index is chosen, so it is the final file that must lie inside the
  // root.
  if (!staysInside(file, options_.webRoot)) {
    reply(client, 403, "text/plain", "outside the web root\n", head);
    return done(403);
  }
  if (!fs::is_regular_file(file, ec)) {
    std::string ext = file.extension().string();
    // A missing .asp path gets a 404 body saying that this server does not run dynamic pages.
    std::string body = ext == ".asp" ? "this page is one of the site's dynamic pages, which this "
                                       "static server does not run\n"
                                     : "not found\n";
    reply(client, 404, "text/plain; charset=utf-8", body, head);
    return done(404);
  }
  // The whole file is read into memory and sent with status 200.
  reply(client, 200, contentType(file, options_.charset), readFile(file), head);
  done(200);
}

}  // namespace vaxor::web
