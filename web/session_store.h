#pragma once
// Server-side sessions kept in the site database (table WebSession), so that every `vaxor serve`
// process of a site sees the same sessions. The browser holds only a random key of 256 bits in a
// cookie; a key never comes from the URL, and a key the store does not know is never adopted.
//
// A page changes its copy of the values; saving writes back only the keys it changed, over what
// other requests of the same visitor may have written meanwhile (a version number guards each
// write, and a lost race is merged again).

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/page/keyed_values.h"

namespace vaxor::db {
class Connection;
}

namespace vaxor::web {

struct SessionStoreOptions {
  std::u16string connectionString;  // the site database
  std::filesystem::path siteFolder;  // relative database paths resolve here
  std::chrono::minutes timeout{20};  // idle time after which a session is gone
};

// One visitor's session as a page found it.
struct SessionSnapshot {
  std::string id;  // empty: no session yet
  KeyedValues values;
  std::string stored;  // the values as stored, to tell whether the page changed them
  int64_t version = 0;
  int64_t expires = 0;  // Unix time
};

class SessionStore {
 public:
  // Opens the database and creates the table when it is missing. Failures are ScriptError with
  // the database's message.
  explicit SessionStore(SessionStoreOptions options);
  ~SessionStore();

  // The session of a cookie key; an empty snapshot for no key, an unknown one or an expired one.
  SessionSnapshot load(std::string_view cookieKey, std::time_t now);
  // Writes what the page changed, creates the session when a page first stores a value, and
  // deletes it when the page left it empty. Returns the key to send in a cookie when a session
  // was created. `dropped` receives the keys of values that cannot be kept (objects).
  std::optional<std::string> save(const SessionSnapshot& before, const KeyedValues& after,
                                  std::time_t now, std::vector<std::u16string>* dropped = nullptr);
  // Deletes the sessions that have expired, at most once a minute.
  void sweep(std::time_t now);

  // Whether text has the form of a key this store hands out.
  static bool isKey(std::string_view text);

 private:
  class Lease;
  std::unique_ptr<db::Connection> connect();
  int64_t expiry(std::time_t now) const;

  SessionStoreOptions options_;
  std::mutex mutex_;
  std::vector<std::unique_ptr<db::Connection>> idle_;
  std::time_t lastSweep_ = 0;
};

}  // namespace vaxor::web
