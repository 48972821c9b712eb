#pragma once
// Where the project's own files are (the demo site, the schema scripts): the source tree the
// command was built from, unless VAXOR_HOME names another.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace vaxor::cli {

inline std::filesystem::path projectHome() {
  if (const char* home = std::getenv("VAXOR_HOME"); home && *home) return home;
  return VAXOR_SOURCE_DIR;
}

}  // namespace vaxor::cli
