/*
 * Keeps the publish state in a SQLite file opened through StateFile. Meta holds the inputs digest
 * and the list columns, Article holds one row per article, and Owner, Page and Window rows are
 * keyed by kind and id. Each reader prepares one StateStatement and steps it into plain
 * containers. replaceAll and apply write inside BEGIN and COMMIT, and on any exception they roll
 * back and rethrow. Both store the inputs digest as their last step, so after markIncomplete
 * inputs() gives nullopt until one of them commits.
 */
#include "incremental/publish_state.h"

#include "host/encoding.h"
#include "host/script_error.h"
#include "host/state_file.h"

namespace vaxor::incremental {
namespace {

// Window has no key, so its rows are only ever plain inserts, and the writers remove an owner's
// windows before storing them again.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS Meta (Name TEXT PRIMARY KEY, Value TEXT);
CREATE TABLE IF NOT EXISTS Article (ArticleID INTEGER PRIMARY KEY, Digest TEXT, Classid INTEGER,
  KeyVAX TEXT, Listed INTEGER, Selected INTEGER, ListDigest TEXT);
CREATE TABLE IF NOT EXISTS Owner (Kind TEXT, ID INTEGER, EveryArticle INTEGER,
  PRIMARY KEY (Kind, ID));
CREATE TABLE IF NOT EXISTS Page (Path TEXT PRIMARY KEY, Kind TEXT, ID INTEGER);
CREATE INDEX IF NOT EXISTS Page_Owner ON Page (Kind, ID);
CREATE TABLE IF NOT EXISTS Window (Kind TEXT, ID INTEGER, PageNumber INTEGER, Query TEXT,
  Offset INTEGER, Keys BLOB, Total INTEGER);
CREATE INDEX IF NOT EXISTS Window_Owner ON Window (Kind, ID, PageNumber);
)";

// Stores owners with their pages and windows, the statements prepared once for all of them.
class OwnerWriter {
 public:
  explicit OwnerWriter(const StateFile& db)
      : owner_(db, "INSERT OR REPLACE INTO Owner (Kind, ID, EveryArticle) VALUES (?1, ?2, ?3)"),
        page_(db, "INSERT OR REPLACE INTO Page (Path, Kind, ID) VALUES (?1, ?2, ?3)"),
        window_(db,
                "INSERT INTO Window (Kind, ID, PageNumber, Query, Offset, Keys, Total) VALUES "
                "(?1, ?2, ?3, ?4, ?5, ?6, ?7)") {}

  // Tidies the record first, which sorts it and drops duplicate pages and windows, so the keyless
  // Window table gets each window once; the record is changed in place.
  void insert(const OwnerKey& key, OwnerRecord& record) {
    record.tidy();
    const std::u16string_view kind(key.kind);
    owner_.bind(1, kind).bind(2, key.id).bind(3, record.everyArticle ? 1 : 0).run();
    for (const auto& path : record.pages) {
      page_.bind(1, std::u16string_view(path)).bind(2, kind).bind(3, key.id).run();
    }
    for (const auto& w : record.windows) {
      window_.bind(1, kind).bind(2, key.id).bind(3, w.pageNumber);
      window_.bind(4, std::u16string_view(w.keyQuery)).bind(5, w.offset).bindKeys(6, w.keys);
      // An unknown total is stored as NULL, which windows() reads back as an empty optional.
      if (w.total) {
        window_.bind(7, *w.total);
      } else {
        window_.bindNull(7);
      }
      window_.run();
    }
  }

 private:
  StateStatement owner_, page_, window_;
};

}  // namespace

PublishState::PublishState(const std::filesystem::path& file)
    : file_(std::make_unique<StateFile>(file, "publish state", kSchema)) {
  // A state kept by an older program lacks the list digests; its run is not complete for this
  // one either (the program is among the inputs), so the column may start empty.
  StateStatement columns(*file_, "SELECT 1 FROM pragma_table_info('Article') WHERE name='ListDigest'");
  if (!columns.step()) exec("ALTER TABLE Article ADD COLUMN ListDigest TEXT");
}

PublishState::~PublishState() = default;

void PublishState::exec(const char* sql) {
  file_->exec(sql);
}

std::optional<std::string> PublishState::meta(const char* name) {
  StateStatement st(*file_, "SELECT Value FROM Meta WHERE Name=?1");
  st.bind(1, std::string_view(name));
  // No row and a NULL value both give nullopt.
  if (!st.step() || st.isNull(0)) return std::nullopt;
  return st.text(0);
}

std::optional<std::string> PublishState::inputs() {
  return meta("inputs");
}

std::string PublishState::listColumns() {
  // An absent entry reads as an empty string.
  return meta("listColumns").value_or("");
}

void PublishState::setInputs(const std::string& inputs, const std::string& listColumns) {
  StateStatement set(*file_, "INSERT OR REPLACE INTO Meta (Name, Value) VALUES (?1, ?2)");
  // One prepared statement is bound and run twice, once per Meta entry.
  set.bind(1, std::string_view("listColumns")).bind(2, std::string_view(listColumns)).run();
  set.bind(1, std::string_view("inputs")).bind(2, std::string_view(inputs)).run();
}

void PublishState::markIncomplete() {
  // Only the inputs entry goes; listColumns and all other rows stay until the next replaceAll or
  // apply overwrites them.
  exec("DELETE FROM Meta WHERE Name='inputs'");
}

ArticleStates PublishState::articles() {
  ArticleStates states;
  StateStatement st(*file_,
               "SELECT ArticleID, Digest, Classid, KeyVAX, Listed, Selected, ListDigest FROM "
               "Article");
  while (st.step()) {
    // ArticleID is the primary key, so each id fills one map entry.
    ArticleState& s = states[st.integer(0)];
    s.digest = st.text(1);
    s.classId = st.integer(2);
    s.keywords = st.wide(3);
    s.listed = st.integer(4) != 0;
    s.selected = st.integer(5) != 0;
    s.listDigest = st.text(6);
  }
  return states;
}

std::vector<StoredWindow> PublishState::windows() {
  std::vector<StoredWindow> windows;
  // Ordering by Query puts the windows of one key statement next to each other.
  StateStatement st(*file_,
               "SELECT Kind, ID, PageNumber, Query, Offset, Keys, Total FROM Window ORDER BY "
               "Query");
  while (st.step()) {
    StoredWindow& w = windows.emplace_back();
    w.owner = OwnerKey{st.wide(0), st.integer(1)};
    w.window.pageNumber = st.integer(2);
    w.window.keyQuery = st.wide(3);
    w.window.offset = st.integer(4);
    w.window.keys = st.keys(5);
    if (!st.isNull(6)) w.window.total = st.integer(6);
  }
  return windows;
}

std::set<OwnerKey> PublishState::ownersReadingEveryArticle() {
  std::set<OwnerKey> owners;
  StateStatement st(*file_, "SELECT Kind, ID FROM Owner WHERE EveryArticle<>0");
  while (st.step()) owners.insert(OwnerKey{st.wide(0), st.integer(1)});
  return owners;
}

std::vector<OwnerKey> PublishState::owners() {
  std::vector<OwnerKey> owners;
  // Articles are left out, and the other owners come sorted by kind, then id.
  StateStatement st(*file_, "SELECT Kind, ID FROM Owner WHERE Kind<>'article' ORDER BY Kind, ID");
  while (st.step()) owners.push_back(OwnerKey{st.wide(0), st.integer(1)});
  return owners;
}

std::vector<std::u16string> PublishState::pagesOf(const OwnerKey& owner) {
  std::vector<std::u16string> pages;
  StateStatement st(*file_, "SELECT Path FROM Page WHERE Kind=?1 AND ID=?2 ORDER BY Path");
  st.bind(1, std::u16string_view(owner.kind)).bind(2, owner.id);
  while (st.step()) pages.push_back(st.wide(0));
  return pages;
}

void PublishState::insertArticles(const ArticleStates& articles) {
  StateStatement insert(*file_,
                   "INSERT OR REPLACE INTO Article (ArticleID, Digest, Classid, KeyVAX, Listed, "
                   "Selected, ListDigest) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  // INSERT OR REPLACE overwrites every column of an article already stored under the same id.
  for (const auto& [id, s] : articles) {
    insert.bind(1, id)
        .bind(2, std::string_view(s.digest))
        .bind(3, s.classId)
        .bind(4, std::u16string_view(s.keywords))
        .bind(5, s.listed ? 1 : 0)
        .bind(6, s.selected ? 1 : 0)
        .bind(7, std::string_view(s.listDigest))
        .run();
  }
}

void PublishState::replaceAll(const std::string& inputs, const ArticleRead& articles,
                              OwnerRecords& owners) {
  exec("BEGIN");
  try {
    // Meta is cleared too, so the inputs digest exists again only once setInputs runs below.
    exec(
        "DELETE FROM Meta; DELETE FROM Article; DELETE FROM Owner; DELETE FROM Page; "
        "DELETE FROM Window");
    insertArticles(articles.states);
    OwnerWriter writer(*file_);
    for (auto& [key, record] : owners) writer.insert(key, record);
    setInputs(inputs, articles.listColumns);
    exec("COMMIT");
  } catch (...) {
    // Undoes every delete and insert since BEGIN, so the file keeps its previous state, then lets
    // the failure go on.
    file_->rollback();
    throw;
  }
}

void PublishState::apply(StateUpdate& update) {
  exec("BEGIN");
  try {
    StateStatement forgetArticle(*file_, "DELETE FROM Article WHERE ArticleID=?1");
    // Deletes run before inserts, so an id that is both gone and changed ends up stored.
    for (int64_t id : update.articlesGone) forgetArticle.bind(1, id).run();
    insertArticles(update.articles);
    StateStatement forgetPages(*file_, "DELETE FROM Page WHERE Kind=?1 AND ID=?2");
    StateStatement forgetWindows(*file_, "DELETE FROM Window WHERE Kind=?1 AND ID=?2");
    StateStatement forgetOwner(*file_, "DELETE FROM Owner WHERE Kind=?1 AND ID=?2");
    auto forget = [&](const OwnerKey& key) {
      for (StateStatement* st : {&forgetPages, &forgetWindows, &forgetOwner}) {
        st->bind(1, std::u16string_view(key.kind)).bind(2, key.id).run();
      }
    };
    for (const auto& key : update.ownersGone) forget(key);
    OwnerWriter writer(*file_);
    // Each rebuilt owner loses its old pages and windows first; otherwise pages it no longer
    // writes would stay, and its windows would be stored twice.
    for (auto& [key, record] : update.wholeOwners) {
      forget(key);
      writer.insert(key, record);
    }
    // Written last, so the digest marks the state complete only when every change above is in.
    setInputs(update.inputs, update.listColumns);
    exec("COMMIT");
  } catch (...) {
    file_->rollback();
    throw;
  }
}

}  // namespace vaxor::incremental
