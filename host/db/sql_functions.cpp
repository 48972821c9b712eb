/*
 * Registers SQLite functions that give legacy SQL its date, LIKE and identity calls on one
 * connection. now and getdate read the Session given as user data; the others take none. A date
 * argument may be Null, a day serial or date text; text that is no date sets an error result, and
 * the caller then returns without setting another. datediff and like keep parsed dates and
 * compiled patterns as SQLite auxdata, so an argument that stays constant is parsed once per run
 * rather than once per row.
 */
#include "host/db/sql_functions.h"

#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>

#include "host/db/iso_date.h"
#include "host/db/like_pattern.h"
#include "host/db/session.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {

void resultText(sqlite3_context* ctx, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, since the string is gone when the function
  // returns.
  sqlite3_result_text(ctx, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// A date argument: ISO or other date text, or a day serial. nullopt for Null; an error result
// (and nullopt) for anything that is no date.
std::optional<Date> dateArgument(sqlite3_context* ctx, sqlite3_value* value, bool& failed) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
      return std::nullopt;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
      return Date{sqlite3_value_double(value)};
    default: {
      std::string_view text(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                            static_cast<std::size_t>(sqlite3_value_bytes(value)));
      if (auto date = parseStoredDate(text)) return date;
      // Tells the caller an error result is already set.
      failed = true;
      std::string message = "'" + std::string(text) + "' is not a date";
      sqlite3_result_error(ctx, message.c_str(), -1);
      return std::nullopt;
    }
  }
}

void now(sqlite3_context* ctx, int, sqlite3_value**) {
  auto* session = static_cast<const Session*>(sqlite3_user_data(ctx));
  resultText(ctx, isoDateText(session->clock().now()));
}

// A date argument that is the same on every row (getdate(), a literal) is read once per run.
std::optional<Date> constantDateArgument(sqlite3_context* ctx, sqlite3_value** args, int i,
                                         bool& failed) {
  // SQLite keeps auxdata only while the argument stays constant, so a column's date is parsed
  // again on each row.
  if (auto* kept = static_cast<const Date*>(sqlite3_get_auxdata(ctx, i))) return *kept;
  auto date = dateArgument(ctx, args[i], failed);
  if (date) {
    // SQLite owns the copy from here and deletes it through the lambda; Null results are not kept
    // and are read again.
    sqlite3_set_auxdata(ctx, i, std::make_unique<Date>(*date).release(),
                        [](void* p) { delete static_cast<Date*>(p); });
  }
  return date;
}

void dateDiff(sqlite3_context* ctx, int, sqlite3_value** args) {
  bool failed = false;
  auto from = constantDateArgument(ctx, args, 1, failed);
  // The second date is skipped once the first failed, so only one error result is set.
  auto to = failed ? std::nullopt : constantDateArgument(ctx, args, 2, failed);
  if (failed) return;
  if (!from || !to || sqlite3_value_type(args[0]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  const char* unit = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
  // Widened byte by byte, which holds for the ASCII interval names.
  const std::u16string interval(unit, unit + std::char_traits<char>::length(unit));
  try {
    sqlite3_result_int64(ctx, rt::DateDiff(interval, *from, *to));
  } catch (const ScriptError& e) {
    // An interval the runtime rejects becomes the SQL error message.
    sqlite3_result_error(ctx, toUtf8(e.description()).c_str(), -1);
  }
}

template <int32_t (*Part)(Date)>
void datePart(sqlite3_context* ctx, int, sqlite3_value** args) {
  bool failed = false;
  auto date = dateArgument(ctx, args[0], failed);
  if (failed) return;
  if (!date) {
    sqlite3_result_null(ctx);
    return;
  }
  sqlite3_result_int(ctx, Part(*date));
}

std::u16string_view text16(sqlite3_value* value) {
  const void* data = sqlite3_value_text16(value);
  const int bytes = sqlite3_value_bytes16(value);
  // bytes16 counts bytes; halved to get UTF-16 units.
  return {static_cast<const char16_t*>(data), static_cast<std::size_t>(bytes) / 2};
}

// "text LIKE pattern" calls like(pattern, text). The compiled pattern stays with the statement
// for as long as the pattern argument is the same constant or bound value.
void like(sqlite3_context* ctx, int, sqlite3_value** args) {
  if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
    sqlite3_result_null(ctx);
    return;
  }
  // Slot 0 holds the pattern compiled from args[0], reused while the pattern argument is
  // unchanged.
  if (auto* kept = static_cast<const LikePattern*>(sqlite3_get_auxdata(ctx, 0))) {
    sqlite3_result_int(ctx, kept->matches(text16(args[1])) ? 1 : 0);
    return;
  }
  auto pattern = std::make_unique<LikePattern>(text16(args[0]));
  sqlite3_result_int(ctx, pattern->matches(text16(args[1])) ? 1 : 0);
  // Set only after use, because SQLite may destroy auxdata at once when it cannot keep it.
  sqlite3_set_auxdata(ctx, 0, pattern.release(),
                      [](void* p) { delete static_cast<LikePattern*>(p); });
}

void identity(sqlite3_context* ctx, int, sqlite3_value**) {
  const sqlite3_int64 key = sqlite3_last_insert_rowid(sqlite3_context_db_handle(ctx));
  // A rowid of 0 means nothing has been inserted on this connection yet, shown as Null.
  if (key == 0) {
    sqlite3_result_null(ctx);
  } else {
    sqlite3_result_int64(ctx, key);
  }
}

}  // namespace

void registerSqlFunctions(sqlite3* db, const Session& session) {
  // const is removed only to pass the pointer as user data; now casts it back to const.
  void* clockOwner = const_cast<Session*>(&session);
  const int deterministic = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  // Marked deterministic so that the engine reads the clock once per run of a statement, as the
  // legacy engines did, instead of once per row.
  sqlite3_create_function_v2(db, "now", 0, deterministic, clockOwner, now, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(db, "getdate", 0, deterministic, clockOwner, now, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(db, "datediff", 3, deterministic, nullptr, dateDiff, nullptr, nullptr,
                             nullptr);
  sqlite3_create_function_v2(db, "year", 1, deterministic, nullptr, datePart<rt::Year>, nullptr,
                             nullptr, nullptr);
  sqlite3_create_function_v2(db, "month", 1, deterministic, nullptr, datePart<rt::Month>, nullptr,
                             nullptr, nullptr);
  sqlite3_create_function_v2(db, "day", 1, deterministic, nullptr, datePart<rt::Day>, nullptr,
                             nullptr, nullptr);
  // A two-argument like takes over the LIKE operator on this connection.
  sqlite3_create_function_v2(db, "like", 2, deterministic, nullptr, like, nullptr, nullptr,
                             nullptr);
  // Not deterministic, so every call reads the latest inserted rowid.
  sqlite3_create_function_v2(db, "vaxor_identity", 0, SQLITE_UTF8, nullptr, identity, nullptr,
                             nullptr, nullptr);
}

}  // namespace vaxor::db
