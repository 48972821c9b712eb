#include "segment/lexicon_cache.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "host/db/connection.h"
#include "host/db/text_rows.h"
#include "host/file_stamp.h"
#include "host/script_error.h"

namespace vaxor::segment {
namespace {

// What tells one state of a database apart from another: the stamps of the file and of its
// write-ahead log, where every commit lands first. An empty log holds nothing: connections
// create one when they open and remove it when the last one closes, and neither changes a row.
struct DatabaseStamp {
  std::optional<FileStamp> file, log;
  bool operator==(const DatabaseStamp&) const = default;
};

DatabaseStamp stampOf(const std::string& file) {
  std::optional<FileStamp> log = FileStamp::of(file + "-wal");
  if (log && log->size == 0) log.reset();
  return {FileStamp::of(file), log};
}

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
  const DatabaseStamp stamp = stampOf(file);
  auto it = c.byFile.find(file);
  if (it != c.byFile.end() && it->second.stamp == stamp && stamp.file) {
    betweenTables();
    return it->second.lexicon;
  }
  auto lexicon = std::make_shared<const Lexicon>(readLexicon(connection, betweenTables));
  // Reading leaves the files as they were; a write meanwhile shows in a newer stamp next time.
  c.byFile[file] = Cached{stamp, lexicon};
  return lexicon;
}

}  // namespace vaxor::segment
