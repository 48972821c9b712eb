/*
 * Keeps session values in the WebSession table and hands out pooled database connections through
 * Lease, which takes an idle connection or opens one, and puts it back in the pool when done. load
 * reads a row by cookie key and returns a snapshot holding the decoded values, the stored text,
 * the version and the expiry. save compares the page's values with that snapshot and then either
 * inserts a new row under a fresh key, refreshes the expiry, or writes a merged result guarded by
 * the version. sweep deletes expired rows; how often it runs is limited by a timestamp kept under
 * the same mutex that guards the pool.
 */
#include "web/session_store.h"

#include <sys/random.h>

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"
#include "web/session_codec.h"

namespace vaxor::web {
namespace {

// 32 random bytes become 64 hex characters, which is the length isKey accepts and the width of the
// SessionID column.
constexpr std::size_t kKeyBytes = 32;
// How many times save retries a version-guarded write after losing a race, before it gives up with
// an error.
constexpr int kMergeAttempts = 8;

std::string newKey() {
  unsigned char bytes[kKeyBytes];
  std::size_t got = 0;
  // getrandom may return fewer bytes than asked or fail with EINTR, so the loop keeps reading
  // until all 32 bytes are filled; only other errors abort.
  while (got < sizeof bytes) {
    ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw ScriptError(err::HostFailure, u"no random numbers for a session key");
    }
    got += static_cast<std::size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  // Each byte becomes two lowercase hex digits, high nibble first: 0xA7 gives "a7".
  for (unsigned char b : bytes) {
    key.push_back(kHex[b >> 4]);
    key.push_back(kHex[b & 15]);
  }
  return key;
}

// Every text value put into SQL goes through sqlTextLiteral; numbers come from std::to_string, so
// they hold only digits and a sign.
std::u16string literal(std::string_view text) { return db::sqlTextLiteral(fromUtf8(text)); }
std::u16string number(int64_t n) { return fromUtf8(std::to_string(n)); }

// The page's changes (keys set or changed, keys removed) applied to `current`.
KeyedValues merged(const KeyedValues& before, const KeyedValues& after, KeyedValues current) {
  // Only keys whose value the page set or changed relative to before are written into current, so
  // a key the page left alone keeps whatever another request stored. Example: before {a:1,b:2},
  // after {a:1,c:3}, current {a:5,b:2,d:4} gives {a:5,c:3,d:4}.
  for (const auto& [key, value] : after.items()) {
    const Variant* old = before.find(key);
    if (!old || !old->sameAs(value)) current.set(key, value);
  }
  // A key present before the page ran but absent after it was removed by the page, so it is
  // removed from current too.
  for (const auto& [key, value] : before.items()) {
    if (!after.find(key)) current.erase(key);
  }
  return current;
}

}  // namespace

// A connection of the store's own, taken for one operation and given back after it.
class SessionStore::Lease {
 public:
  explicit Lease(SessionStore& store) : store_(store) {
    {
      std::lock_guard lock(store_.mutex_);
      // The pool is touched only under the mutex; a new connection is opened outside the lock, so
      // a slow open does not block other requests.
      if (!store_.idle_.empty()) {
        connection_ = std::move(store_.idle_.back());
        store_.idle_.pop_back();
      }
    }
    if (!connection_) connection_ = store_.connect();
  }
  ~Lease() {
    // A connection that is no longer open is not pooled; it is destroyed along with the Lease.
    if (!connection_->isOpen()) return;
    std::lock_guard lock(store_.mutex_);
    store_.idle_.push_back(std::move(connection_));
  }
  db::Connection* operator->() { return connection_.get(); }

 private:
  SessionStore& store_;
  std::unique_ptr<db::Connection> connection_;
};

SessionStore::SessionStore(SessionStoreOptions options) : options_(std::move(options)) {
  // The table is created at construction, so load, save and sweep can assume it exists.
  Lease connection(*this);
  connection->execute(
      u"CREATE TABLE IF NOT EXISTS WebSession (SessionID VARCHAR(64) NOT NULL PRIMARY KEY, "
      u"Contents TEXT NOT NULL, Version INTEGER NOT NULL, Expires BIGINT NOT NULL)");
}

SessionStore::~SessionStore() = default;

std::unique_ptr<db::Connection> SessionStore::connect() {
  auto connection = std::make_unique<db::Connection>();
  connection->setSiteFolder(options_.siteFolder);
  connection->open(options_.connectionString);
  return connection;
}

// Unix seconds plus the timeout; with the default of 20 minutes this is now + 1200.
int64_t SessionStore::expiry(std::time_t now) const {
  return static_cast<int64_t>(now) +
         std::chrono::duration_cast<std::chrono::seconds>(options_.timeout).count();
}

bool SessionStore::isKey(std::string_view text) {
  if (text.size() != 2 * kKeyBytes) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

SessionSnapshot SessionStore::load(std::string_view cookieKey, std::time_t now) {
  SessionSnapshot out;
  // Malformed keys are rejected before any query, so only text of 64 lowercase hex digits ever
  // reaches the SQL.
  if (!isKey(cookieKey)) return out;
  Lease connection(*this);
  // DISTINCT (one row at most anyway) makes the record set read its row in one statement
  // instead of reading the key first: this runs on every request of a page with a session.
  auto rows = connection->execute(u"SELECT DISTINCT Contents, Version, Expires FROM WebSession "
                                  u"WHERE SessionID=" + literal(cookieKey));
  if (rows->eof()) return out;
  // An expired row that sweep has not yet removed is treated as no session.
  int64_t expires = static_cast<int64_t>(rt::CDbl(rows->field(2)));
  if (expires <= now) return out;
  std::string stored = toUtf8(rt::text(rows->field(0)));
  std::optional<KeyedValues> values = decodeSessionValues(stored);
  // A row whose text does not decode is treated as no session; the id stays empty, so a later save
  // inserts a new key.
  if (!values) return out;
  out.id = std::string(cookieKey);
  out.values = std::move(*values);
  out.stored = std::move(stored);
  out.version = static_cast<int64_t>(rt::CDbl(rows->field(1)));
  out.expires = expires;
  return out;
}

std::optional<std::string> SessionStore::save(const SessionSnapshot& before,
                                              const KeyedValues& after, std::time_t now,
                                              std::vector<std::u16string>* dropped) {
  std::string contents = encodeSessionValues(after, dropped);
  // An empty id means no session was loaded. A session is created only once the page has stored
  // something, and the new key is returned for the cookie.
  if (before.id.empty()) {
    if (after.size() == 0) return std::nullopt;
    std::string key = newKey();
    Lease connection(*this);
    connection->execute(u"INSERT INTO WebSession (SessionID, Contents, Version, Expires) VALUES (" +
                        literal(key) + u", " + literal(contents) + u", 1, " +
                        number(expiry(now)) + u")");
    return key;
  }

  Lease connection(*this);
  const std::u16string id = literal(before.id);
  // Comparing encoded text finds no change even when the page rewrote keys with the same values.
  if (contents == before.stored) {
    // Unchanged: keep the session alive, without writing on every request.
    if (expiry(now) - before.expires >= 60) {
      connection->execute(u"UPDATE WebSession SET Expires=" + number(expiry(now)) +
                          u" WHERE SessionID=" + id);
    }
    return std::nullopt;
  }
  // current starts as the values the page saw and version as their version; each failed attempt
  // replaces both with what the table holds now.
  KeyedValues current = before.values;
  int64_t version = before.version;
  for (int attempt = 0; attempt < kMergeAttempts; ++attempt) {
    KeyedValues next = merged(before.values, after, current);
    int32_t changed = 0;
    // An empty merge result means every key is gone, so the row is deleted rather than stored
    // empty, under the same version check.
    if (next.size() == 0) {
      connection->execute(u"DELETE FROM WebSession WHERE SessionID=" + id + u" AND Version=" +
                              number(version),
                          &changed);
    } else {
      connection->execute(u"UPDATE WebSession SET Contents=" +
                              literal(encodeSessionValues(next)) + u", Version=" +
                              number(version + 1) + u", Expires=" + number(expiry(now)) +
                              u" WHERE SessionID=" + id + u" AND Version=" + number(version),
                          &changed);
    }
    // changed counts the rows the statement affected; zero means the version no longer matched.
    if (changed > 0) return std::nullopt;
    // Another request of the visitor wrote first: merge again over what it wrote.
    auto rows = connection->execute(u"SELECT Contents, Version FROM WebSession WHERE SessionID=" +
                                    id);
    // The row vanished meanwhile, deleted by another request or by sweep, so the merged values are
    // stored again under the same id, starting again at version 1.
    if (rows->eof()) {
      if (next.size() == 0) return std::nullopt;
      connection->execute(
          u"INSERT INTO WebSession (SessionID, Contents, Version, Expires) VALUES (" + id + u", " +
          literal(encodeSessionValues(next)) + u", 1, " + number(expiry(now)) + u")");
      return std::nullopt;
    }
    // Text that does not decode counts as an empty set of values to merge over.
    current = decodeSessionValues(toUtf8(rt::text(rows->field(0)))).value_or(KeyedValues());
    version = static_cast<int64_t>(rt::CDbl(rows->field(1)));
  }
  // Reached only after every attempt has lost its race.
  throw ScriptError(err::HostFailure, u"the session could not be saved: it kept changing");
}

void SessionStore::sweep(std::time_t now) {
  {
    std::lock_guard lock(mutex_);
    // lastSweep_ is checked and set under the lock, so only one caller per minute goes on to the
    // DELETE.
    if (now - lastSweep_ < 60) return;
    lastSweep_ = now;
  }
  Lease connection(*this);
  connection->execute(u"DELETE FROM WebSession WHERE Expires<" + number(now));
}

}  // namespace vaxor::web
