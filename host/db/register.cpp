/*
 * Registers the factories behind `CreateObject` for the connection and record set objects, passing
 * each the page context's site folder and clock.
 */
#include "host/db/register.h"

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/page/context.h"

namespace vaxor::db {

void registerDatabaseObjects(ObjectFactory& factory) {
  factory.add(u"ADODB.Connection", [](ScriptingContext& ctx) {
    auto connection = std::make_shared<Connection>();
    connection->setSiteFolder(ctx.siteFolder);
    // The connection receives the clock only when the context has one, but the record set always
    // receives `ctx.clock`, even a null one; it passes the clock on to a connection only when it
    // is set.
    if (ctx.clock) connection->setClock(ctx.clock);
    return ObjectPtr(connection);
  });
  factory.add(u"ADODB.Recordset", [](ScriptingContext& ctx) {
    auto recordset = std::make_shared<Recordset>();
    recordset->setSiteFolder(ctx.siteFolder);
    recordset->setClock(ctx.clock);
    return ObjectPtr(recordset);
  });
}

}  // namespace vaxor::db
