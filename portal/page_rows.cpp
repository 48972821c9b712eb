/*
 * Reads and rewrites the UserPage column of one [user] row: writePageList formats the list with
 * formatPageList and quotes it as an SQL text literal, and both statements append userId as given.
 */
#include "portal/page_rows.h"

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"

namespace vaxor::portal {

std::u16string readPageList(db::Connection& conn, std::u16string_view userId) {
  db::Recordset rs;
  rs.open(u"select UserPage from [user] where userid =" + std::u16string(userId), conn);
  std::u16string list = rs.eof() ? std::u16string() : rt::text(rs.field(u"UserPage"));
  rs.close();
  return list;
}

void writePageList(db::Connection& conn, std::u16string_view userId,
                   const std::vector<PortalPage>& pages) {
  conn.execute(u"update [user] set userpage = " + db::sqlTextLiteral(formatPageList(pages)) +
               u" where userid =" + std::u16string(userId));
}

}  // namespace vaxor::portal
