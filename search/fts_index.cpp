#include "search/fts_index.h"

#include <cmath>
#include <string>
#include <string_view>

#include "host/db/iso_date.h"
#include "host/db/session.h"
#include "host/db/statement.h"
#include "host/db/statement_values.h"
#include "host/encoding.h"
#include "host/script_error.h"
#include "search/search_text.h"

namespace vaxor::search {
namespace {

// Changes whenever the tokens of search_text.h change: an index made with other tokens is built
// again, since taking an article out needs the very tokens it went in with.
constexpr std::string_view kTokenVersion = "1";

// Row ids of the index: the second of UpdateTime (since 1899-12-30, 33 bits, up to the year
// 2171) above the article id (30 bits), so that descending row ids are newest first.
constexpr int kIdBits = 30;
constexpr int64_t kIdMask = (int64_t{1} << kIdBits) - 1;
constexpr int64_t kLastSecond = (int64_t{1} << 33) - 1;

constexpr std::u16string_view kSource = u"search index";

constexpr const char* kCreate = R"(
CREATE VIRTUAL TABLE ArticleSearch USING fts5(Title, Content, Author, Editor, ClassKey,
  content='', columnsize=0, tokenize='ascii');
CREATE TABLE SearchDoc (ArticleID INTEGER PRIMARY KEY, DocKey INTEGER NOT NULL);
CREATE TABLE SearchChange (ChangeID INTEGER PRIMARY KEY, ArticleID INTEGER NOT NULL,
  HasOld INTEGER NOT NULL, OldClassid INTEGER, OldTitle TEXT, OldContent TEXT, OldAuthor TEXT,
  OldEditor TEXT);
CREATE TABLE SearchState (Name TEXT PRIMARY KEY, Value TEXT);
CREATE TRIGGER SearchOnInsert AFTER INSERT ON Article BEGIN
  INSERT INTO SearchChange (ArticleID, HasOld) VALUES (new.ArticleID, 0);
END;
CREATE TRIGGER SearchOnDelete AFTER DELETE ON Article BEGIN
  INSERT INTO SearchChange (ArticleID, HasOld, OldClassid, OldTitle, OldContent, OldAuthor,
    OldEditor) VALUES (old.ArticleID, 1, old.Classid, old.Title, old.Content, old.Author,
    old.Editor);
END;
CREATE TRIGGER SearchOnUpdate AFTER UPDATE OF ArticleID, Classid, Title, Content, Author, Editor,
  UpdateTime, Deleted, Passed ON Article
  WHEN old.ArticleID IS NOT new.ArticleID OR old.Classid IS NOT new.Classid
    OR old.Title IS NOT new.Title OR old.Content IS NOT new.Content
    OR old.Author IS NOT new.Author OR old.Editor IS NOT new.Editor
    OR old.UpdateTime IS NOT new.UpdateTime OR old.Deleted IS NOT new.Deleted
    OR old.Passed IS NOT new.Passed
BEGIN
  INSERT INTO SearchChange (ArticleID, HasOld, OldClassid, OldTitle, OldContent, OldAuthor,
    OldEditor) VALUES (old.ArticleID, 1, old.Classid, old.Title, old.Content, old.Author,
    old.Editor);
  INSERT INTO SearchChange (ArticleID, HasOld) SELECT new.ArticleID, 0
    WHERE new.ArticleID IS NOT old.ArticleID;
END;
)";

constexpr const char* kDrop = R"(
DROP TRIGGER IF EXISTS SearchOnInsert;
DROP TRIGGER IF EXISTS SearchOnDelete;
DROP TRIGGER IF EXISTS SearchOnUpdate;
DROP TABLE IF EXISTS ArticleSearch;
DROP TABLE IF EXISTS SearchDoc;
DROP TABLE IF EXISTS SearchChange;
DROP TABLE IF EXISTS SearchState;
)";

// The tables and triggers above, counted in sqlite_master.
constexpr int kSchemaObjects = 7;

// The index's own failure, which only a fresh build mends.
struct IndexOutOfStep {};

// Runs a script of statements without parameters.
void runScript(db::Session& session, const char* script) {
  try {
    session.engine().execute(script);
  } catch (const db::EngineError& e) {
    session.fail(err::DbError, u"the search index could not be made: " + fromUtf8(e.message));
  }
  session.schemaChanged();
}

// A write transaction, taken at once so that two refreshes never interleave; none of its own
// when the caller already has one open.
class WriteTransaction {
 public:
  explicit WriteTransaction(db::Session& session) : session_(session) {
    open_ = !session_.engine().inTransaction();
    if (open_) run("BEGIN IMMEDIATE");
  }
  ~WriteTransaction() {
    if (!open_) return;
    try {
      run("ROLLBACK");
    } catch (const ScriptError&) {
      // The engine has undone a transaction that failed inside.
    }
  }
  void commit() {
    if (!open_) return;
    run("COMMIT");
    open_ = false;
  }

 private:
  void run(std::string_view sql) { session_.prepare(sql, kSource).step(); }
  db::Session& session_;
  bool open_ = false;
};

// What the index holds for one article, as its five columns' tokens.
struct IndexedText {
  std::string title, content, author, editor, classKey;
};

IndexedText indexedText(int64_t classId, std::string_view title, std::string_view content,
                        std::string_view author, std::string_view editor) {
  auto tokens = [](std::string_view html) { return indexTokens(plainText(fromUtf8(html))); };
  return {tokens(title), tokens(content), tokens(author), tokens(editor),
          "c" + std::to_string(classId)};
}

int64_t docKey(std::string_view updateTime, int64_t articleId) {
  if (articleId < 0 || articleId > kIdMask) {
    throw ScriptError(err::DbError, u"the article id " + fromUtf8(std::to_string(articleId)) +
                                        u" is too large for the search index");
  }
  int64_t second = 0;
  if (std::optional<Date> date = db::parseStoredDate(updateTime)) {
    const double seconds = std::floor(date->serial * 86400.0 + 0.5);
    second = seconds < 0 ? 0 : seconds > kLastSecond ? kLastSecond : static_cast<int64_t>(seconds);
  }
  return (second << kIdBits) | articleId;
}

// The index row's key and columns, as both the insertion and the "delete" command name them.
void bindDoc(db::Statement& st, int64_t key, const IndexedText& text) {
  st.bindKey(1, key);
  bindText(st, 2, text.title);
  bindText(st, 3, text.content);
  bindText(st, 4, text.author);
  bindText(st, 5, text.editor);
  bindText(st, 6, text.classKey);
}

void insertDoc(db::Session& session, int64_t key, const IndexedText& text) {
  db::Statement st = session.prepare(
      "INSERT INTO ArticleSearch (rowid, Title, Content, Author, Editor, ClassKey) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
      kSource);
  bindDoc(st, key, text);
  st.step();
  db::Statement doc =
      session.prepare("INSERT INTO SearchDoc (ArticleID, DocKey) VALUES (?1, ?2)", kSource);
  doc.bindKey(1, key & kIdMask);
  doc.bindKey(2, key);
  doc.step();
}

void removeDoc(db::Session& session, int64_t key, const IndexedText& text) {
  db::Statement st = session.prepare(
      "INSERT INTO ArticleSearch (ArticleSearch, rowid, Title, Content, Author, Editor, "
      "ClassKey) VALUES ('delete', ?1, ?2, ?3, ?4, ?5, ?6)",
      kSource);
  bindDoc(st, key, text);
  st.step();
  db::Statement doc = session.prepare("DELETE FROM SearchDoc WHERE ArticleID=?1", kSource);
  doc.bindKey(1, key & kIdMask);
  doc.step();
}

constexpr const char* kListedColumns =
    "SELECT ArticleID, Classid, Title, Content, Author, Editor, UpdateTime FROM Article "
    "WHERE Deleted=0 AND Passed<>0";

// Indexes the article of the current row of a statement over kListedColumns.
void indexRow(db::Session& session, const db::Statement& row) {
  const int64_t id = row.integer(0);
  insertDoc(session, docKey(columnText(row, 6), id),
            indexedText(row.integer(1), columnText(row, 2),
                        columnText(row, 3), columnText(row, 4), columnText(row, 5)));
}

std::string_view columnName(SearchField field) {
  switch (field) {
    case SearchField::Content:
      return "Content";
    case SearchField::Author:
      return "Author";
    case SearchField::Editor:
      return "Editor";
    case SearchField::Title:
      break;
  }
  return "Title";
}

// The FTS5 expression of a query. Tokens hold only letters, digits and Chinese characters, so
// quoting them is all the escaping they need.
std::string matchExpression(const std::vector<SearchTerm>& terms, const SearchQuery& query) {
  std::string out = "{";
  out += columnName(query.field);
  out += "} : (";
  for (std::size_t i = 0; i < terms.size(); ++i) {
    if (i > 0) out += " AND ";
    out += '"';
    for (std::size_t k = 0; k < terms[i].tokens.size(); ++k) {
      if (k > 0) out += ' ';
      out += terms[i].tokens[k];
    }
    out += '"';
    if (terms[i].prefix) out += '*';
  }
  out += ')';
  if (!query.classes.empty()) {
    out += " AND {ClassKey} : (";
    for (std::size_t i = 0; i < query.classes.size(); ++i) {
      if (i > 0) out += " OR ";
      out += "\"c" + std::to_string(query.classes[i]) + '"';
    }
    out += ')';
  }
  return out;
}

}  // namespace

bool FtsIndex::schemaCurrent() {
  db::Statement objects = session_->prepare(
      "SELECT count(*) FROM sqlite_master WHERE name IN ('ArticleSearch', 'SearchDoc', "
      "'SearchChange', 'SearchState', 'SearchOnInsert', 'SearchOnDelete', 'SearchOnUpdate')",
      kSource);
  objects.step();
  if (objects.integer(0) != kSchemaObjects) return false;
  db::Statement version =
      session_->prepare("SELECT Value FROM SearchState WHERE Name='tokens'", kSource);
  return version.step() && columnText(version, 0) == kTokenVersion;
}

void FtsIndex::build() {
  runScript(*session_, kDrop);
  runScript(*session_, kCreate);
  {
    db::Statement rows = session_->prepare(kListedColumns, kSource);
    while (rows.step()) indexRow(*session_, rows);
  }
  session_->prepare("INSERT INTO ArticleSearch (ArticleSearch) VALUES ('optimize')", kSource)
      .step();
  db::Statement state =
      session_->prepare("INSERT INTO SearchState (Name, Value) VALUES ('tokens', ?1)", kSource);
  bindText(state, 1, kTokenVersion);
  state.step();
}

void FtsIndex::rebuild() {
  WriteTransaction transaction(*session_);
  build();
  transaction.commit();
}

// Every article noted since the last refresh leaves the index with the text it was indexed with
// (the old values of its first change since then) and comes back as it stands now, if listed.
void FtsIndex::applyChanges() {
  std::vector<int64_t> changed;
  {
    db::Statement changes = session_->prepare(
        "SELECT ArticleID, HasOld, OldClassid, OldTitle, OldContent, OldAuthor, OldEditor "
        "FROM SearchChange ORDER BY ArticleID, ChangeID",
        kSource);
    db::Statement indexed =
        session_->prepare("SELECT DocKey FROM SearchDoc WHERE ArticleID=?1", kSource);
    while (changes.step()) {
      const int64_t id = changes.integer(0);
      if (!changed.empty() && changed.back() == id) continue;
      changed.push_back(id);
      indexed.reset();
      indexed.bindKey(1, id);
      if (!indexed.step()) continue;
      const int64_t key = indexed.integer(0);
      if (changes.integer(1) == 0) throw IndexOutOfStep{};
      removeDoc(*session_, key,
                indexedText(changes.integer(2), columnText(changes, 3),
                            columnText(changes, 4), columnText(changes, 5),
                            columnText(changes, 6)));
    }
  }
  db::Statement current = session_->prepare(
      std::string(kListedColumns) + " AND ArticleID=?1", kSource);
  for (int64_t id : changed) {
    current.reset();
    current.bindKey(1, id);
    if (current.step()) indexRow(*session_, current);
  }
  session_->prepare("DELETE FROM SearchChange", kSource).step();
}

void FtsIndex::refresh() {
  if (schemaCurrent()) {
    db::Statement pending = session_->prepare("SELECT 1 FROM SearchChange LIMIT 1", kSource);
    if (!pending.step()) return;
  }
  WriteTransaction transaction(*session_);
  // Another process may have done the work while this one waited for the lock.
  if (!schemaCurrent()) {
    build();
  } else {
    try {
      applyChanges();
    } catch (const IndexOutOfStep&) {
      build();
    }
  }
  transaction.commit();
}

SearchHits FtsIndex::find(const SearchQuery& query, int64_t offset, int64_t limit) {
  refresh();
  SearchHits hits;
  const std::vector<SearchTerm> terms = searchTerms(query.keyword);
  if (terms.empty() || limit < 0 || offset < 0) return hits;
  const std::string match = matchExpression(terms, query);
  {
    db::Statement count = session_->prepare(
        "SELECT count(*) FROM ArticleSearch WHERE ArticleSearch MATCH ?1", kSource);
    bindText(count, 1, match);
    count.step();
    hits.total = count.integer(0);
  }
  if (offset >= hits.total || limit == 0) return hits;
  db::Statement page = session_->prepare(
      "SELECT rowid FROM ArticleSearch WHERE ArticleSearch MATCH ?1 ORDER BY rowid DESC "
      "LIMIT ?2 OFFSET ?3",
      kSource);
  bindText(page, 1, match);
  page.bindKey(2, limit);
  page.bindKey(3, offset);
  while (page.step()) hits.articles.push_back(page.integer(0) & kIdMask);
  return hits;
}

}  // namespace vaxor::search
