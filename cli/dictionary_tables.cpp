/*
 * Fills the two segmentation tables of an existing site database. Both source files are read
 * first, plain or bzip2-decompressed, and turned into rows by the segment parsers; the word list
 * needs the readings. Writer holds the SQLite handle and every statement it prepared, and releases
 * them in its destructor. All inserts run between one BEGIN and COMMIT, so a failure leaves the
 * tables as they were. Every failure becomes a DictionaryError whose message names the file or
 * carries SQLite's own message.
 */
#include "cli/dictionary_tables.h"

#include <bzlib.h>
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "host/encoding.h"
#include "segment/dictionary_sources.h"

namespace vaxor::cli {
namespace {

namespace fs = std::filesystem;

std::string readPlain(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // A file that cannot be opened leaves the stream failed, and that is caught here.
  if (!in) throw DictionaryError{"cannot read " + file.string()};
  return bytes.str();
}

std::string readBzip2(const fs::path& file) {
  std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(file.c_str(), "rb"), std::fclose);
  if (!in) throw DictionaryError{"cannot read " + file.string()};
  int status = BZ_OK;
  BZFILE* bz = BZ2_bzReadOpen(&status, in.get(), 0, 0, nullptr, 0);
  std::string out;
  char buffer[1 << 16];
  // The file is read in 64 KiB chunks. BZ_OK asks for more, and BZ_STREAM_END ends the loop after
  // its last chunk is kept. Any other status also ends the loop, without the chunk being kept.
  while (status == BZ_OK) {
    const int n = BZ2_bzRead(&status, bz, buffer, sizeof buffer);
    if (status == BZ_OK || status == BZ_STREAM_END) out.append(buffer, static_cast<std::size_t>(n));
  }
  int ignored = BZ_OK;
  BZ2_bzReadClose(&ignored, bz);
  // Only a read that reached the end of the compressed stream counts. A cut-off or corrupt file
  // gets here with an error status and is refused.
  if (status != BZ_STREAM_END) throw DictionaryError{file.string() + " is not a whole bzip2 file"};
  return out;
}

std::string readSource(const fs::path& file, const char* package) {
  // The check comes before the read, so a missing file gets the message naming its package, not a
  // bare read error.
  if (!fs::is_regular_file(file)) {
    throw DictionaryError{file.string() + " is missing; install the Debian package " + package +
                          " (./run does), or make the site with --no-dictionary"};
  }
  return file.extension() == ".bz2" ? readBzip2(file) : readPlain(file);
}

class Writer {
 public:
  explicit Writer(const fs::path& file) {
    // READWRITE without CREATE means the file, with its tables, must already exist.
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      fail("cannot open " + file.string());
    }
  }
  ~Writer() {
    for (sqlite3_stmt* st : statements_) sqlite3_finalize(st);
    sqlite3_close(db_);
  }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  void exec(const char* sql) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
  }
  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) fail(sql);
    statements_.push_back(st);
    return st;
  }
  void insert(sqlite3_stmt* st, std::u16string_view a, std::u16string_view b) {
    // The lengths are in bytes, two per UTF-16 unit. SQLITE_STATIC means SQLite does not copy the
    // text, so the views must stay alive until the step below finishes.
    sqlite3_bind_text16(st, 1, a.data(), static_cast<int>(a.size() * 2), SQLITE_STATIC);
    sqlite3_bind_text16(st, 2, b.data(), static_cast<int>(b.size() * 2), SQLITE_STATIC);
    if (sqlite3_step(st) != SQLITE_DONE) fail("inserting a dictionary row");
    // The reset lets the same statement take the next row's values.
    sqlite3_reset(st);
  }

 private:
  [[noreturn]] void fail(const std::string& what) {
    throw DictionaryError{"filling the dictionary failed: " + what + ": " + sqlite3_errmsg(db_)};
  }
  sqlite3* db_ = nullptr;
  std::vector<sqlite3_stmt*> statements_;
};

}  // namespace

DictionaryCounts fillDictionaryTables(const fs::path& file, const DictionaryFiles& sources) {
  const std::vector<segment::ReadingRow> readings =
      segment::mandarinReadings(readSource(sources.readings, "unicode-data"));
  const std::vector<segment::WordRow> words =
      segment::dictionaryWords(readSource(sources.words, "python3-jieba"), readings);
  // The database is opened only after both sources have parsed, so a missing package leaves the
  // site file untouched.
  Writer db(file);
  db.exec("BEGIN");
  sqlite3_stmt* reading =
      db.prepare("INSERT INTO KeyWordPhoneticize (Character, Phoneticize) VALUES (?, ?)");
  for (const auto& row : readings) db.insert(reading, row.character, row.pinyin);
  sqlite3_stmt* word = db.prepare("INSERT INTO KeyWordLibrary (KeyWord, Phoneticize) VALUES (?, ?)");
  for (const auto& row : words) db.insert(word, row.word, row.key);
  // If an insert throws, COMMIT is never reached. The Writer's destructor then closes the
  // connection, and SQLite rolls back the open transaction.
  db.exec("COMMIT");
  // The counts follow the field order of DictionaryCounts: words first, then readings.
  return {words.size(), readings.size()};
}

}  // namespace vaxor::cli
