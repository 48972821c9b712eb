#pragma once
// Open database handles kept between the pages of one process, for hosts that run many short
// pages against the same files (the publishing command: one page per batch of articles). A page's
// connection takes an idle handle of its file instead of opening the file again, and gives it
// back when it closes, so the engine's page cache and the mapping of the write-ahead log index
// stay warm. Off unless a host enables it; a handle goes back only when it has no transaction and
// no statement left, so a page never sees another page's state.

#include <sqlite3.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace vaxor::db {

class HandlePool {
 public:
  static HandlePool& shared();
  ~HandlePool();

  // Keeps up to `perFile` idle handles of each file from now on.
  void enable(std::size_t perFile);
  // An idle handle of `file`, or nullptr.
  sqlite3* take(const std::string& file);
  // Keeps `db` for a later page; false when the caller must close it itself.
  bool give(const std::string& file, sqlite3* db);

 private:
  std::mutex mutex_;
  std::size_t perFile_ = 0;
  std::unordered_map<std::string, std::vector<sqlite3*>> idle_;
};

}  // namespace vaxor::db
