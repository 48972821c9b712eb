/*
 * Runs the engine interface against a PostgreSQL server through libpq. A PostgresConnection turns
 * the ? placeholders of each distinct SQL text into $n, prepares it once under a generated name,
 * and keeps the server's parameter count and result columns. PostgresStatement binds its
 * parameters as text, runs the prepared statement on the first step, and walks the rows of the
 * complete result. The connection also caches table layouts, column kinds by table number and the
 * reserved keywords; schemaChanged drops the layouts and kinds together with the prepared
 * statements. openPostgres connects with UTF-8 text, ISO dates and a lock timeout.
 */
#include "host/db/postgres_engine.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>

#include "host/db/row_buffer.h"
#include "host/db/sql_rewriter.h"
#include "host/dispatch.h"
#include "host/encoding.h"

namespace vaxor::db {

namespace {

// Type numbers of the server's built-in types that results are read by.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

std::string trimmedMessage(const char* message) {
  // A null message becomes empty. Trailing newlines and blanks are removed.
  std::string text = message ? message : "";
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// The words of a failed result: the server's primary message, or the library's.
std::string resultMessage(const PGresult* result, PGconn* conn) {
  // The primary field holds only the server's own sentence. Without a result, or without that
  // field, the connection's last error message is used.
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  return primary ? trimmedMessage(primary) : trimmedMessage(PQerrorMessage(conn));
}

bool isFailure(const PGresult* result) {
  // Only a completed command or a returned row set counts as success; every other status is a
  // failure.
  const ExecStatusType status = PQresultStatus(result);
  return status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK;
}

struct ResultDeleter {
  void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// A name the server reads as written: lower case, in double quotes.
std::string quotedName(std::u16string_view name) {
  // Lower-cases ASCII letters only and doubles any embedded double quote: Order becomes "order",
  // and a"b becomes "a""b".
  std::string out = "\"";
  for (char c : toUtf8(asciiLower(name))) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

bool integralText(std::string_view text) {
  // Text with no dot, no exponent and no n of NaN or Infinity is taken as integral.
  return text.find_first_of(".eEnN") == std::string_view::npos;
}

int64_t parseInteger(std::string_view text) {
  // The server sends booleans as t and f. Anything else is parsed as a decimal integer; text that
  // from_chars cannot read, or a number too large for int64_t, leaves 0, and 12.5 gives 12.
  if (text == "t") return 1;
  if (text == "f") return 0;
  int64_t value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The date functions of the legacy SQL, for the statements of this connection only, so that a
// database needs nothing of its own for them. The counts are of the boundaries crossed between
// the two times, as the legacy DateDiff counts them.
constexpr const char* kLegacyFunctions = R"SQL(
CREATE FUNCTION pg_temp.vaxor_datediff(unit text, a timestamp, b timestamp) RETURNS bigint
LANGUAGE sql IMMUTABLE AS $$
SELECT CASE unit
  WHEN 'yyyy' THEN (extract(year FROM b) - extract(year FROM a))::bigint
  WHEN 'q' THEN ((extract(year FROM b) * 4 + extract(quarter FROM b)) -
                 (extract(year FROM a) * 4 + extract(quarter FROM a)))::bigint
  WHEN 'm' THEN ((extract(year FROM b) * 12 + extract(month FROM b)) -
                 (extract(year FROM a) * 12 + extract(month FROM a)))::bigint
  WHEN 'y' THEN (b::date - a::date)::bigint
  WHEN 'd' THEN (b::date - a::date)::bigint
  WHEN 'w' THEN trunc((b::date - a::date) / 7.0)::bigint
  WHEN 'ww' THEN (floor((b::date - date '1899-12-31') / 7.0) -
                  floor((a::date - date '1899-12-31') / 7.0))::bigint
  WHEN 'h' THEN (floor(extract(epoch FROM b) / 3600) - floor(extract(epoch FROM a) / 3600))::bigint
  WHEN 'n' THEN (floor(extract(epoch FROM b) / 60) - floor(extract(epoch FROM a) / 60))::bigint
  WHEN 's' THEN (extract(epoch FROM b) - extract(epoch FROM a))::bigint
END $$;
CREATE FUNCTION pg_temp.vaxor_year(t timestamp) RETURNS integer LANGUAGE sql IMMUTABLE AS
  $$ SELECT extract(year FROM t)::integer $$;
CREATE FUNCTION pg_temp.vaxor_month(t timestamp) RETURNS integer LANGUAGE sql IMMUTABLE AS
  $$ SELECT extract(month FROM t)::integer $$;
CREATE FUNCTION pg_temp.vaxor_day(t timestamp) RETURNS integer LANGUAGE sql IMMUTABLE AS
  $$ SELECT extract(day FROM t)::integer $$;
)SQL";

// A statement the server knows under a name on one connection.
struct Prepared {
  // One per result column: its name, its type number, and the table number and column position it
  // reads. The table number is 0 for an expression.
  struct Column {
    std::string name;
    Oid type;
    Oid table;
    int attribute;
  };
  std::string name;
  // Replaced by the server's own count after the statement is described.
  int params = 0;
  std::vector<Column> columns;
};

class PostgresConnection;

class PostgresStatement : public EngineStatement {
 public:
  // values_ and given_ have one slot per parameter the server reported.
  PostgresStatement(PostgresConnection& connection, std::shared_ptr<const Prepared> prepared)
      : connection_(connection),
        prepared_(std::move(prepared)),
        values_(prepared_->params),
        given_(prepared_->params, false) {}

  void bind(int index, const SqlParam* p) override {
    // Indexes outside the parameter count are ignored rather than raised.
    if (index < 1 || index > prepared_->params) return;
    std::string& value = values_[index - 1];
    // A null p marks the slot NULL and leaves its old text in place; run never sends that text.
    given_[index - 1] = p != nullptr;
    if (!p) return;
    switch (p->kind) {
      case SqlParam::Kind::Integer:
        value = std::to_string(p->integer);
        break;
      case SqlParam::Kind::Real:
        value = realText(p->real);
        break;
      default:
        value = p->text;
        break;
    }
  }

  bool step() override;

  // Dropping the result makes the next step run the statement again with the current bindings.
  void reset() override {
    result_.reset();
    row_ = -1;
  }
  // Only marks every slot NULL; the texts stay until they are bound again.
  void clearBindings() override { given_.assign(given_.size(), false); }
  int columnCount() override { return static_cast<int>(prepared_->columns.size()); }
  std::u16string columnName(int i) override { return fromUtf8(prepared_->columns[i].name); }
  ColumnKind columnKind(int i) override;

  // Reads the cell's text, so a NULL cell gives 0.
  int64_t integer(int column) override { return parseInteger(cell(column)); }
  std::optional<std::string_view> text(int column) override {
    if (PQgetisnull(result_.get(), row_, column)) return std::nullopt;
    return cell(column);
  }

  void appendRow(RowBuffer& rows, const std::vector<bool>* wanted) override {
    // The buffer is expected to have as many columns as the result. Each cell is converted by its
    // server type: integer types and booleans become integers, floats become reals, and everything
    // else, dates included, becomes text.
    const int columns = rows.columns();
    for (int i = 0; i < columns; ++i) {
      if (wanted && !(*wanted)[i]) {
        rows.addLeftOut();
        continue;
      }
      if (PQgetisnull(result_.get(), row_, i)) {
        rows.addNull();
        continue;
      }
      const std::string_view value = cell(i);
      switch (prepared_->columns[i].type) {
        case kBool:
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
          rows.addInteger(parseInteger(value));
          break;
        case kNumeric:
          // Sums and averages come as exact numbers; whole ones read as the engine's integers.
          if (integralText(value) && value.size() < 19) {
            rows.addInteger(parseInteger(value));
          } else {
            rows.addReal(std::strtod(std::string(value).c_str(), nullptr));
          }
          break;
        case kFloat4:
        case kFloat8:
          rows.addReal(std::strtod(std::string(value).c_str(), nullptr));
          break;
        default:
          rows.addText(value);
          break;
      }
    }
  }

  int64_t changes() override {
    // PQcmdTuples gives the count as text, which is empty for commands that report none. Without a
    // result, the count is 0.
    const char* count = result_ ? PQcmdTuples(result_.get()) : "";
    return *count ? parseInteger(count) : 0;
  }

 private:
  static std::string realText(double d) {
    // These are the server's spellings of the special values. Other doubles use to_chars's
    // shortest text that reads back exactly.
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, end);
  }

  // Views the cell inside the result, so it stays valid only until the result is reset or
  // replaced.
  std::string_view cell(int column) const {
    return {PQgetvalue(result_.get(), row_, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row_, column))};
  }

  PostgresConnection& connection_;
  std::shared_ptr<const Prepared> prepared_;
  std::vector<std::string> values_;
  std::vector<bool> given_;
  Result result_;
  // -1 before the first step; after that, the current row's index in result_.
  int row_ = -1;
};

class PostgresConnection : public EngineConnection {
 public:
  // Takes ownership of conn; the destructor finishes it.
  explicit PostgresConnection(PGconn* conn) : conn_(conn) {}
  ~PostgresConnection() override { PQfinish(conn_); }

  SqlEngine engine() const override { return SqlEngine::PostgreSQL; }

  std::unique_ptr<EngineStatement> prepare(std::string_view sql) override {
    // The same SQL text always reuses the same server statement, and every EngineStatement made
    // from it shares one Prepared.
    auto found = prepared_.find(std::string(sql));
    if (found != prepared_.end()) return std::make_unique<PostgresStatement>(*this, found->second);
    // Functions in pg_temp exist only for this connection's session. They are therefore created
    // when a statement that calls them is first prepared.
    if (!functionsMade_ && sql.find("pg_temp.vaxor_") != std::string_view::npos) {
      execute(kLegacyFunctions);
      functionsMade_ = true;
    }
    auto prepared = std::make_shared<Prepared>();
    // Names count up within the connection: vaxor1, vaxor2, and so on.
    prepared->name = "vaxor" + std::to_string(++named_);
    const std::string numbered = numberedPlaceholders(sql, prepared->params);
    Result made(PQprepare(conn_, prepared->name.c_str(), numbered.c_str(), 0, nullptr));
    if (isFailure(made.get())) throw EngineError{resultMessage(made.get(), conn_)};
    // Describing gives the parameter count and each result column before any run.
    Result described(PQdescribePrepared(conn_, prepared->name.c_str()));
    if (isFailure(described.get())) throw EngineError{resultMessage(described.get(), conn_)};
    // The server reads every value by the type its place needs; the count it found is the one
    // to send.
    prepared->params = PQnparams(described.get());
    for (int i = 0; i < PQnfields(described.get()); ++i) {
      prepared->columns.push_back({PQfname(described.get(), i), PQftype(described.get(), i),
                                   PQftable(described.get(), i), PQftablecol(described.get(), i)});
    }
    // Cached only after the server accepted it, so a refused text is tried again the next time.
    prepared_.emplace(std::string(sql), prepared);
    return std::make_unique<PostgresStatement>(*this, std::move(prepared));
  }

  // Runs a prepared statement; a plan the server made before the tables changed is made again.
  Result run(const Prepared& prepared, const std::vector<std::string>& values,
             const std::vector<bool>& given) {
    // A null pointer sends SQL NULL for a slot that was not given. Every value is sent as text,
    // and the server converts it to the type it inferred for that place.
    std::vector<const char*> pointers(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      pointers[i] = given[i] ? values[i].c_str() : nullptr;
    }
    Result result(PQexecPrepared(conn_, prepared.name.c_str(), static_cast<int>(pointers.size()),
                                 pointers.data(), nullptr, nullptr, 0));
    if (isFailure(result.get())) throw EngineError{resultMessage(result.get(), conn_)};
    return result;
  }

  void execute(std::string_view sql) override {
    Result result(PQexec(conn_, std::string(sql).c_str()));
    if (isFailure(result.get())) throw EngineError{resultMessage(result.get(), conn_)};
  }

  // Kept with the connection, which serves page after page of a run: each page would otherwise
  // ask the catalog again for every table it reads.
  TableLayout readLayout(std::u16string_view table) override {
    // Cached by lower-cased name. A table that is not found has no columns and is not cached, so
    // it is looked up again once it has been created.
    const std::u16string name = asciiLower(table);
    if (auto found = layouts_.find(name); found != layouts_.end()) return found->second;
    TableLayout layout = readLayoutFromCatalog(table);
    if (!layout.columns.empty()) layouts_.emplace(name, layout);
    return layout;
  }

  TableLayout readLayoutFromCatalog(std::u16string_view table) {
    // Reads the columns in declared order. The EXISTS marks a column as the key only when it alone
    // forms the primary key and has one of the integer types numbered 20, 21 or 23 (kInt8, kInt2,
    // kInt4). Views and the other listed relation kinds are found but never get a key.
    auto query = prepare(
        "SELECT c.relkind, a.attname, format_type(a.atttypid, a.atttypmod), "
        "EXISTS (SELECT 1 FROM pg_index i WHERE i.indrelid = c.oid AND i.indisprimary AND "
        "i.indnatts = 1 AND i.indkey[0] = a.attnum AND a.atttypid IN (20, 21, 23)) "
        "FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid "
        "WHERE c.relname = ? AND c.relkind IN ('r', 'p', 'v', 'm', 'f') AND "
        "pg_table_is_visible(c.oid) AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum");
    SqlParam name{SqlParam::Kind::Text, 0, 0, toUtf8(asciiLower(table))};
    query->bind(1, &name);
    TableLayout found;
    while (query->step()) {
      const std::string kind = query->textOrEmpty(0);
      // relkind is the same on every row, so the last assignment stands.
      found.isTable = kind == "r" || kind == "p";
      std::u16string column = fromUtf8(query->textOrEmpty(1));
      if (query->textOrEmpty(3) == "t" && found.isTable) found.key = found.keyColumn = column;
      found.names.push_back(column);
      found.columns.emplace(asciiLower(column), columnKindOfDeclaredType(query->textOrEmpty(2)));
    }
    return found;
  }

  std::vector<std::u16string> tableNames() override {
    // Only ordinary and partitioned tables of the current schema, ordered by their oid.
    auto query = prepare(
        "SELECT relname FROM pg_class WHERE relkind IN ('r', 'p') AND "
        "relnamespace = current_schema()::regnamespace ORDER BY oid");
    std::vector<std::u16string> names;
    while (query->step()) names.push_back(fromUtf8(query->textOrEmpty(0)));
    return names;
  }

  void schemaChanged() override {
    // DEALLOCATE ALL drops every named statement on the server, so the map of them must go too.
    // Cached layouts and kinds may describe tables that were dropped or altered.
    execute("DEALLOCATE ALL");
    prepared_.clear();
    tableKinds_.clear();
    layouts_.clear();
  }

  bool isKeyword(std::u16string_view word) override {
    if (!keywordsRead_) {
      // Unreserved keywords serve as names anywhere; the others only in quotes.
      auto query = prepare("SELECT word FROM pg_get_keywords() WHERE catcode <> 'U'");
      while (query->step()) keywords_.insert(fromUtf8(query->textOrEmpty(0)));
      // Read once per connection; each word is lower-cased before the lookup.
      keywordsRead_ = true;
    }
    return keywords_.contains(asciiLower(word));
  }

  // The declared kind of column `attribute` of the table numbered `table`.
  ColumnKind columnKind(Oid table, int attribute) {
    // Read once per table number for all its columns. kinds is indexed by attribute number minus
    // one; gaps for numbers that were not returned stay Other.
    auto found = tableKinds_.find(table);
    if (found == tableKinds_.end()) {
      auto query = prepare(
          "SELECT attnum, format_type(atttypid, atttypmod) FROM pg_attribute "
          "WHERE attrelid = ? AND attnum > 0 ORDER BY attnum");
      SqlParam oid{SqlParam::Kind::Integer, static_cast<int64_t>(table), 0, {}};
      query->bind(1, &oid);
      std::vector<ColumnKind> kinds;
      while (query->step()) {
        const auto at = static_cast<std::size_t>(query->integer(0));
        if (kinds.size() < at) kinds.resize(at, ColumnKind::Other);
        kinds[at - 1] = columnKindOfDeclaredType(query->textOrEmpty(1));
      }
      found = tableKinds_.emplace(table, std::move(kinds)).first;
    }
    const auto& kinds = found->second;
    // A position outside what was read gives Other.
    return attribute > 0 && static_cast<std::size_t>(attribute) <= kinds.size()
               ? kinds[attribute - 1]
               : ColumnKind::Other;
  }

  // The server is never asked; the key is only what the session noted, and it is cleared on
  // attach.
  std::optional<int64_t> lastInsertKey() override { return lastKey_; }
  void noteInsertedKey(int64_t key) override { lastKey_ = key; }

  void keysGiven(std::u16string_view table, std::u16string_view keyColumn) override {
    // Without a key column there is no sequence to move.
    if (keyColumn.empty()) return;
    // Never backwards: another connection may have taken keys past the largest one seen here.
    const std::string sql =
        "SELECT setval(s, GREATEST(m, coalesce(pg_sequence_last_value(s), 0))) FROM (SELECT "
        "pg_get_serial_sequence(?, ?)::regclass AS s, (SELECT max(" +
        quotedName(keyColumn) + ") FROM " + quotedName(table) +
        ") AS m) AS k WHERE s IS NOT NULL AND m IS NOT NULL";
    // Moves the column's serial sequence to the larger of the table's largest key and the
    // sequence's last value. The WHERE skips columns without a sequence and empty tables. For
    // example, with a largest key of 120 and a last value of 80, the sequence moves to 120 and the
    // next key made is 121.
    auto query = prepare(sql);
    // The table goes to pg_get_serial_sequence as a quoted lower-case name, and the column as a
    // plain lower-case name.
    SqlParam tableName{SqlParam::Kind::Text, 0, 0, quotedName(table)};
    SqlParam columnName{SqlParam::Kind::Text, 0, 0, toUtf8(asciiLower(keyColumn))};
    query->bind(1, &tableName);
    query->bind(2, &columnName);
    // Stepping runs the statement; its row, if any, is not needed.
    while (query->step()) {
    }
  }

  void setLockTimeout(int32_t seconds) override {
    // Skipped when unchanged, which saves a round trip. Seconds of 0 or less send a lock_timeout
    // of 0, which sets no limit.
    if (seconds == lockSeconds_) return;
    const int64_t ms = seconds <= 0 ? 0 : int64_t{seconds} * 1000;
    execute("SET lock_timeout = " + std::to_string(ms));
    lockSeconds_ = seconds;
  }
  // Records what openPostgres already set through the startup options.
  void startedWithLockTimeout(int32_t seconds) { lockSeconds_ = seconds; }

  bool idle() override {
    // A broken connection is never idle, so the pool does not keep it.
    return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE;
  }
  // Any status other than idle counts, including a failed transaction and a command still running.
  bool inTransaction() override { return PQtransactionStatus(conn_) != PQTRANS_IDLE; }

  void gatherStatisticsOnce() override {
    // ANALYZE runs on the whole database only when some user table with rows was never analyzed,
    // either by hand or automatically.
    auto query = prepare(
        "SELECT count(*) FROM pg_stat_user_tables WHERE last_analyze IS NULL AND "
        "last_autoanalyze IS NULL AND n_live_tup + n_tup_ins > 0");
    if (query->step() && query->integer(0) > 0) execute("ANALYZE");
  }

  // A connection taken from the pool starts its page without the last page's key.
  void attach(const Session&) override { lastKey_.reset(); }

 private:
  PGconn* conn_;
  int named_ = 0;
  std::unordered_map<std::string, std::shared_ptr<const Prepared>> prepared_;
  std::unordered_set<std::u16string> keywords_;
  bool keywordsRead_ = false;
  bool functionsMade_ = false;
  std::unordered_map<Oid, std::vector<ColumnKind>> tableKinds_;
  std::unordered_map<std::u16string, TableLayout> layouts_;
  std::optional<int64_t> lastKey_;
  int32_t lockSeconds_ = -1;

  friend class PostgresStatement;
};

bool PostgresStatement::step() {
  // The first step runs the statement and fetches its whole result; later steps only move through
  // it. A command without rows returns false on the first step.
  if (!result_) {
    result_ = connection_.run(*prepared_, values_, given_);
    row_ = 0;
  } else {
    ++row_;
  }
  return row_ < PQntuples(result_.get());
}

ColumnKind PostgresStatement::columnKind(int i) {
  const Prepared::Column& column = prepared_->columns[i];
  // Expression columns (table number 0) are Other. A table column's declared kind comes from the
  // connection's per-table cache.
  return column.table ? connection_.columnKind(column.table, column.attribute) : ColumnKind::Other;
}

}  // namespace

// Rewrites ? placeholders outside quotes into the server's $n form and sets count to the largest
// number used. For example, a = ? AND b = ?3 AND c = ? becomes a = $1 AND b = $3 AND c = $4, with
// count 4.
std::string numberedPlaceholders(std::string_view sql, int& count) {
  std::string out;
  out.reserve(sql.size() + 16);
  count = 0;
  char quote = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    // Inside single or double quotes every character is copied as it stands, so a ? in a literal
    // or a quoted name stays unchanged.
    if (quote) {
      if (c == quote) quote = 0;  // a doubled quote closes and opens again: the same to us
      out += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      out += c;
    } else if (c == '?' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
      // "?NNN" names its parameter, as the server's "$NNN" does.
      int number = 0;
      out += '$';
      while (i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
        number = number * 10 + (sql[++i] - '0');
        out += sql[i];
      }
      count = std::max(count, number);
    } else if (c == '?') {
      // An unnumbered ? continues from the largest number so far.
      out += '$' + std::to_string(++count);
    } else {
      out += c;
    }
  }
  return out;
}

std::unique_ptr<EngineConnection> openPostgres(const DatabaseTarget& target,
                                               int32_t timeoutSeconds) {
  // The target's server settings become libpq keywords. An application name is added unless one
  // was given, followed by UTF-8 client encoding, a connect timeout when positive, and the startup
  // options.
  std::vector<std::string> keywords, values;
  bool named = false;
  std::string options;
  for (const auto& [key, value] : target.server) {
    // The target's own options are held back and appended after this engine's -c settings, so only
    // one options keyword is passed.
    if (key == "options") {
      options = value;
      continue;
    }
    if (key == "application_name") named = true;
    keywords.push_back(key);
    values.push_back(value);
  }
  if (!named) {
    keywords.emplace_back("application_name");
    values.emplace_back("vaxor");
  }
  keywords.emplace_back("client_encoding");
  values.emplace_back("UTF8");
  if (timeoutSeconds > 0) {
    keywords.emplace_back("connect_timeout");
    values.emplace_back(std::to_string(timeoutSeconds));
  }
  // Dates are read back as ISO text; waits for rows others write are bounded as on SQLite.
  const int64_t lockMs = timeoutSeconds <= 0 ? 0 : int64_t{timeoutSeconds} * 1000;
  keywords.emplace_back("options");
  values.emplace_back("-c DateStyle=ISO,YMD -c lock_timeout=" + std::to_string(lockMs) +
                      (options.empty() ? "" : " " + options));
  std::vector<const char*> k, v;
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    k.push_back(keywords[i].c_str());
    v.push_back(values[i].c_str());
  }
  // Both arrays end with a null entry. An expand_dbname of 0 keeps a dbname value from being read
  // as a connection string.
  k.push_back(nullptr);
  v.push_back(nullptr);
  PGconn* conn = PQconnectdbParams(k.data(), v.data(), 0);
  if (!conn) throw EngineError{"out of memory"};
  if (PQstatus(conn) != CONNECTION_OK) {
    EngineError error{trimmedMessage(PQerrorMessage(conn))};
    // The message is copied before the failed PGconn is freed, and only then thrown.
    PQfinish(conn);
    throw error;
  }
  auto connection = std::make_unique<PostgresConnection>(conn);
  // Records the lock timeout sent in the options, so a setLockTimeout with the same seconds sends
  // nothing.
  connection->startedWithLockTimeout(timeoutSeconds);
  return connection;
}

}  // namespace vaxor::db
