#pragma once
// Cookie jar files: the cookies of one harvest project (or of the page-facing client objects) in
// the Netscape format that libcurl reads, kept between requests and runs. They hold login
// sessions, so they are readable by their owner only and replaced whole, never half-written.

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace vaxor::http {

// The lock that one process holds while a request reads and writes back the jar.
std::mutex& jarMutex(const std::filesystem::path& jar);

// Replaces the jar with these cookie lines (as CURLINFO_COOKIELIST gives them), creating its
// folder. False when it cannot be written.
bool saveCookieJar(const std::filesystem::path& jar, std::string_view lines);

}  // namespace vaxor::http

namespace vaxor::http {

// The jar called `name` ("client", "project-3") in the policy's state folder.
inline std::filesystem::path cookieJarPath(const std::filesystem::path& stateFolder,
                                           std::string_view name) {
  return stateFolder / "cookies" / (std::string(name) + ".txt");
}

}  // namespace vaxor::http
