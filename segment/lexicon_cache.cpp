#include "segment/lexicon_cache.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "host/db/connection.h"
#include "host/db/session.h"
#include "host/db/statement.h"
#include "host/db/text_rows.h"
#include "host/file_stamp.h"
#include "host/script_error.h"

namespace vaxor::segment {
namespace {

// What tells one state of a database apart from another. An embedded database: the stamps of
// the file and of its write-ahead log, where every commit lands first (an empty log holds
// nothing: connections create one when they open and remove it when the last one closes, and
// neither changes a row). A server: the row count and the largest key of the two tables, read in
// one exchange, which every word added or removed moves.
struct DatabaseStamp {
  std::optional<FileStamp> file, log;
  std::string rows;
  bool operator==(const DatabaseStamp&) const = default;
};

DatabaseStamp stampOf(db::Connection& connection) {
  const auto& session = connection.session();
  if (session->engineKind() != db::SqlEngine::SQLite) {
    db::Statement counts = session->prepare(
        "SELECT (SELECT count(*) FROM KeyWordLibrary), (SELECT max(id) FROM KeyWordLibrary), "
        "(SELECT count(*) FROM KeyWordPhoneticize), (SELECT max(id) FROM KeyWordPhoneticize)",
        u"the segmentation dictionaries");
    DatabaseStamp stamp;
    if (counts.step()) {
      for (int i = 0; i < 4; ++i) stamp.rows += std::to_string(counts.integer(i)) + ' ';
    }
    return stamp;
  }
  const std::string& file = session->databaseKey();
  std::optional<FileStamp> log = FileStamp::of(file + "-wal");
  if (log && log->size == 0) log.reset();
  return {FileStamp::of(file), log, {}};
}

bool known(const DatabaseStamp& stamp) { return stamp.file || !stamp.rows.empty(); }

struct Cached {
  DatabaseStamp stamp;
  std::shared_ptr<const Lexicon> lexicon;
};

struct Cache {
  std::mutex mutex;
  std::map<std::string, Cached> byFile;
};

Cache& cache() {
  static Cache instance;
  return instance;
}

}  // namespace

Lexicon readLexicon(db::Connection& connection, const std::function<void()>& betweenTables) {
  Lexicon lexicon;
  db::forEachTextRow(connection, u"select Phoneticize,KeyWord from KeyWordLibrary",
                     [&](std::span<const db::TextColumn> row) { lexicon.addWord(row[0], row[1]); });
  betweenTables();
  db::forEachTextRow(connection, u"select Character,Phoneticize from KeyWordPhoneticize",
                     [&](std::span<const db::TextColumn> row) {
                       lexicon.addReading(row[0], row[1]);
                     });
  lexicon.finish();
  return lexicon;
}

std::shared_ptr<const Lexicon> lexiconOf(db::Connection& connection,
                                         const std::function<void()>& betweenTables) {
  if (!connection.isOpen()) throw ScriptError(err::ObjectClosed);
  const std::string file = connection.session()->databaseKey();
  Cache& c = cache();
  // One load at a time: a page that waits for another's load then finds it done.
  std::lock_guard lock(c.mutex);
  const DatabaseStamp stamp = stampOf(connection);
  auto it = c.byFile.find(file);
  if (it != c.byFile.end() && it->second.stamp == stamp && known(stamp)) {
    betweenTables();
    return it->second.lexicon;
  }
  auto lexicon = std::make_shared<const Lexicon>(readLexicon(connection, betweenTables));
  // Reading leaves the files as they were; a write meanwhile shows in a newer stamp next time.
  c.byFile[file] = Cached{stamp, lexicon};
  return lexicon;
}

}  // namespace vaxor::segment
