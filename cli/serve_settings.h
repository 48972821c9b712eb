#pragma once
// The "serve" block of site.json: how `vaxor serve` listens and what it allows.
//   "serve": {"listen": "127.0.0.1:8080", "max_body_bytes": 1048576, "session_timeout_minutes": 20}

#include <chrono>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "web/http_server.h"

namespace vaxor::cli {

struct ServeSettings {
  std::string listen = "127.0.0.1:8080";
  web::HttpLimits limits;
  std::chrono::minutes sessionTimeout{20};
  unsigned networkThreads = 0;  // 0: one per processor
  unsigned pageWorkers = 0;     // 0: four per processor
  std::vector<std::string> trustedProxies = {"127.0.0.1", "::1"};
  std::string accessLog;  // a file (relative to the site folder); empty: standard output
  // The vote page counts this many votes per poll from one address within the hours given (0:
  // for ever); the visitor's cookie allows one.
  unsigned votesPerAddress = 1;
  unsigned voteAddressHours = 24;
};

// Reads the block; throws SettingsError naming the file and the key.
ServeSettings readServeSettings(const nlohmann::json& doc, const std::filesystem::path& file);

// "ADDR:PORT", "[IPv6]:PORT" or a bare port (on 127.0.0.1); false when it is none of these.
bool parseListenAddress(std::string_view text, std::string& address, uint16_t& port);

}  // namespace vaxor::cli
