/*
 * Opens recordsets over the [User] table to find a member by name or UserID, and answers existence
 * checks. Each statement is built as text, with request values passed through sqlTextLiteral or
 * sqlIntegerText. The shared open helper then opens it on a keyset cursor.
 */
#include "member/member_rows.h"

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"

namespace vaxor::member {
namespace {

std::shared_ptr<db::Recordset> open(db::Connection& conn, const std::u16string& statement,
                                    bool forUpdate) {
  auto rs = std::make_shared<db::Recordset>();
  // Optimistic locking lets the caller change and save the row; otherwise the rows are read-only.
  rs->open(statement, conn, db::kCursorKeyset, forUpdate ? db::kLockOptimistic : db::kLockReadOnly);
  return rs;
}

bool anyRow(db::Connection& conn, const std::u16string& statement) {
  auto rs = open(conn, statement, false);
  // The recordset is closed before returning, so only the found flag leaves this helper.
  bool found = !rs->eof();
  rs->close();
  return found;
}

}  // namespace

std::shared_ptr<db::Recordset> memberByName(db::Connection& conn, std::u16string_view name,
                                            std::u16string_view columns, bool forUpdate) {
  return open(conn,
              u"Select " + std::u16string(columns) + u" From [User] Where UserName = " +
                  db::sqlTextLiteral(name),
              forUpdate);
}

std::shared_ptr<db::Recordset> memberById(db::Connection& conn, std::u16string_view userId,
                                          bool forUpdate) {
  std::u16string id = u"0";
  try {
    // A UserID that sqlIntegerText refuses with a ScriptError leaves id at "0" instead of raising.
    id = db::sqlIntegerText(Variant(userId));
  } catch (const ScriptError&) {
  }
  return open(conn, u"Select * From [User] Where UserID =" + id, forUpdate);
}

bool memberNameExists(db::Connection& conn, std::u16string_view name) {
  return anyRow(conn, u"Select UserID From [User] Where UserName = " + db::sqlTextLiteral(name));
}

bool domainTaken(db::Connection& conn, std::u16string_view domain, std::u16string_view ownName) {
  std::u16string statement =
      u"Select UserID From [User] Where UserDomain = " + db::sqlTextLiteral(domain);
  // When ownName is given, that member's own row is excluded, so a member keeping an unchanged
  // domain does not find it taken.
  if (!ownName.empty()) statement += u" and UserName <> " + db::sqlTextLiteral(ownName);
  return anyRow(conn, statement);
}

}  // namespace vaxor::member
