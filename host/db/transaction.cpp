#include "host/db/transaction.h"

#include "host/db/connection.h"
#include "host/script_error.h"

namespace vaxor::db {
namespace {

void run(Connection& connection, const char* sql, std::u16string_view source) {
  if (!connection.isOpen()) throw ScriptError(err::ObjectClosed);
  Statement statement = connection.session()->prepare(sql, source);
  statement.step();
}

}  // namespace

Transaction::Transaction(Connection& connection) : connection_(connection) {
  // Taking the write lock at once: a transaction that reads first and writes later could meet
  // another writer half-way and fail without waiting.
  run(connection_, "BEGIN IMMEDIATE", u"BeginTrans");
}

Transaction::~Transaction() {
  if (!open_ || !connection_.isOpen()) return;
  try {
    run(connection_, "ROLLBACK", u"RollbackTrans");
  } catch (const ScriptError&) {
    // The engine has already undone a transaction that failed inside.
  }
}

void Transaction::commit() {
  run(connection_, "COMMIT", u"CommitTrans");
  open_ = false;
}

}  // namespace vaxor::db
