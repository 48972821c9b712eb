/*
 * Adds a module row to a member's page inside a database transaction. The new row is numbered one
 * above the page's highest ID and stamped with the given time.
 */
#include "portal/page_module_insert.h"

#include "host/db/connection.h"
#include "host/db/iso_date.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/db/transaction.h"
#include "host/encoding.h"
#include "host/runtime.h"

namespace vaxor::portal {

int64_t insertPageModule(db::Connection& conn, std::u16string_view userId,
                         std::u16string_view pageNumber, std::u16string_view content, Date now) {
  const std::u16string user(userId), page(pageNumber);
  db::Transaction transaction(conn);
  int64_t id = 1;
  {
    db::Recordset rs;
    rs.open(u"select top 1 ID from UserPageCon where pagenum=" + page + u" and userid = " + user +
                u" order by ID Desc",
            conn);
    // An empty page starts at 1; with a highest ID of 4, the new row gets 5.
    if (!rs.eof()) id = db::sqlInteger(rs.field(u"ID")) + 1;
    rs.close();
  }
  // Times are stored as ISO text, which sorts in time order as the page's modules are shown.
  conn.execute(u"INSERT INTO UserPageCon (ID,userid,PageNum,PageContent,PageTime) VALUES (" +
               fromUtf8(std::to_string(id)) + u"," + user + u"," + page + u"," +
               db::sqlTextLiteral(content) + u"," + db::sqlTextLiteral(fromUtf8(db::isoDateText(now))) +
               u")");
  // The commit comes only after the insert, so the ID read and the insert are committed together.
  transaction.commit();
  return id;
}

}  // namespace vaxor::portal
