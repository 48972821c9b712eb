/*
 * Splits a script of several statements at its semicolon tokens, lists the tables it creates, and
 * runs it statement by statement through a session. Splitting works on tokens, so a semicolon
 * inside a text or a comment never ends a statement. runSqlScript sends each piece through the
 * session's rewriter before running it. When it owns the transaction, it calls itself again inside
 * begin/commit and rolls back on any exception.
 */
#include "host/db/sql_script.h"

#include "host/db/session.h"
#include "host/db/sql_statement_scan.h"
#include "host/db/sql_tokenizer.h"
#include "host/script_error.h"

namespace vaxor::db {

std::vector<std::u16string_view> splitSqlScript(std::u16string_view script) {
  std::vector<std::u16string_view> statements;
  std::size_t start = std::u16string_view::npos;
  for (const Token& t : tokenizeSql(script)) {
    if (t.isSymbol(u";")) {
      if (start != std::u16string_view::npos) {
        // A piece runs from its first token to just before the semicolon, so blanks and comments
        // before it are already left out; in "a; ;b" the second semicolon finds no start and adds
        // nothing.
        statements.push_back(script.substr(start, t.pos - start));
      }
      start = std::u16string_view::npos;
    } else if (start == std::u16string_view::npos) {
      start = t.pos;
    }
  }
  if (start != std::u16string_view::npos) statements.push_back(script.substr(start));
  for (auto& s : statements) {
    while (!s.empty() && (s.back() == u' ' || s.back() == u'\n' || s.back() == u'\r' ||
                          s.back() == u'\t')) {
      s.remove_suffix(1);
    }
  }
  return statements;
}

std::vector<std::u16string> tablesCreatedBy(std::u16string_view script) {
  std::vector<std::u16string> tables;
  for (std::u16string_view statement : splitSqlScript(script)) {
    std::vector<Token> tokens = tokenizeSql(statement);
    if (tokens.size() < 3 || !tokens[0].isWord(u"create") || !tokens[1].isWord(u"table")) continue;
    std::size_t k = 2;
    // The size check makes sure a token follows EXISTS: "CREATE TABLE IF NOT EXISTS t" has six
    // tokens, and the name is at index 5.
    if (tokens.size() > 5 && tokens[2].isWord(u"if") && tokens[3].isWord(u"not") &&
        tokens[4].isWord(u"exists")) {
      k = 5;
    }
    // A quoted name is stored without its quotes, and a reserved word in the name position adds no
    // table.
    if (k < tokens.size() && isNameToken(tokens[k])) tables.emplace_back(nameOf(tokens[k]));
  }
  return tables;
}

void runSqlScript(const std::shared_ptr<Session>& session, std::u16string_view script,
                  bool ownTransaction) {
  // Both statements tolerate an object that already exists, so running them again in the recursive
  // call below does no harm.
  if (session->engineKind() == SqlEngine::PostgreSQL) {
    // The kind of the yes/no columns: numbers as the legacy engines stored them, told apart
    // from other numbers by the name of their type.
    session->engine().execute(
        "DO $$ BEGIN CREATE DOMAIN yesno AS smallint; "
        "EXCEPTION WHEN duplicate_object THEN NULL; END $$");
    // The texts compared ignoring case (columns declared COLLATE NOCASE).
    session->engine().execute("CREATE EXTENSION IF NOT EXISTS citext");
  }
  if (!ownTransaction) {
    for (std::u16string_view statement : splitSqlScript(script)) {
      auto rewritten = session->rewrite(statement);
      session->run(*rewritten, statement);
    }
    return;
  }
  session->begin();
  try {
    runSqlScript(session, script, false);
  } catch (...) {
    // The session may already be closed or out of its transaction after the failure; rethrowing
    // keeps the original error for the caller.
    if (session->isOpen() && session->engine().inTransaction()) session->rollback();
    throw;
  }
  session->commit();
}

}  // namespace vaxor::db
