/*
 * Makes a private temporary folder with mkdtemp, serves its root subfolder through ftp_server.py,
 * and writes the script's log beside that subfolder. The whole folder is removed when the server
 * stops or fails to start.
 */
#include "tests/support/ftp_server.h"

#include <cstdlib>
#include <stdexcept>

namespace vaxor::test {
namespace {

std::filesystem::path makeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vaxor-ftp-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

}  // namespace

FtpServer::FtpServer() : folder_(makeTempFolder()), root_(folder_ / "root") {
  std::filesystem::create_directory(root_);
  try {
    server_ = std::make_unique<ScriptServer>(
        "ftp_server.py", std::vector<std::string>{"--root", root_.string(), "--log",
                                                  logFile().string(), "--cut",
                                                  std::to_string(kCutAfter)});
  } catch (...) {
    // The script failed to start, so the folder is removed before the error is rethrown.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
    throw;
  }
}

FtpServer::~FtpServer() {
  // The script is stopped first, so the folder is removed only after the server is gone.
  server_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

}  // namespace vaxor::test
