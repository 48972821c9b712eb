/*
 * Runs http_server.py as a ScriptServer over the root folder of a TempDir, writes fixture files
 * there for it to serve, and reads back its request log. The log holds one JSON object per line,
 * with the fields line, headers and body.
 */
#include "tests/support/http_server.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "host/encoding.h"

namespace vaxor::test {

HttpServer::HttpServer() {
  // The root folder must exist before the script is started on it.
  std::filesystem::create_directories(dir_.path() / "root");
  server_ = std::make_unique<ScriptServer>(
      "http_server.py",
      std::vector<std::string>{"--root", (dir_.path() / "root").string(), "--log",
                               (dir_.path() / "requests.log").string()});
}

std::string HttpServer::url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port()) + std::string(path);
}

std::u16string HttpServer::url16(std::u16string_view path) const {
  return fromUtf8(url("")) + std::u16string(path);
}

void HttpServer::serve(std::string_view path, std::string_view bytes,
                       std::string_view headers) const {
  // A leading slash is dropped, so "/a.html" and "a.html" both land at root/a.html; headers go in
  // a sibling file named with ".headers" added.
  const std::string relative = "root/" + std::string(path.substr(path.starts_with("/") ? 1 : 0));
  dir_.write(relative, bytes);
  if (!headers.empty()) dir_.write(relative + ".headers", headers);
}

std::string HttpServer::LoggedRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    // Case-insensitive name match like HttpReply::header; the first match wins.
    if (key.size() == name.size() &&
        std::equal(key.begin(), key.end(), name.begin(),
                   [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
      return value;
    }
  }
  return {};
}

std::vector<HttpServer::LoggedRequest> HttpServer::requests() const {
  std::vector<LoggedRequest> out;
  std::ifstream log(dir_.path() / "requests.log");
  for (std::string line; std::getline(log, line);) {
    // Each log line is parsed as JSON on its own; a malformed line throws.
    const nlohmann::json entry = nlohmann::json::parse(line);
    LoggedRequest r;
    // The server wrote the raw bytes as Latin-1 characters; take them back as bytes.
    auto bytes = [](const std::string& utf8) {
      std::string raw;
      // Each UTF-16 unit is cut to one byte, which gives back the original byte for every
      // character up to U+00FF.
      for (char16_t c : fromUtf8(utf8)) raw += static_cast<char>(c);
      return raw;
    };
    r.line = bytes(entry["line"].get<std::string>());
    for (const auto& h : entry["headers"]) {
      r.headers.emplace_back(bytes(h[0].get<std::string>()), bytes(h[1].get<std::string>()));
    }
    r.body = bytes(entry["body"].get<std::string>());
    out.push_back(std::move(r));
  }
  return out;
}

std::vector<HttpServer::LoggedRequest> HttpServer::requestsFor(std::string_view text) const {
  std::vector<LoggedRequest> out;
  // Filters a fresh read of the log, so each call rereads the whole file.
  for (LoggedRequest& r : requests()) {
    if (r.line.find(text) != std::string::npos) out.push_back(std::move(r));
  }
  return out;
}

}  // namespace vaxor::test
