/*
 * Reads portal catalogue rows into plain structs: modules from modelcode and classes from
 * ModelClass. Each query opens a local record set, copies every row and closes it before
 * returning, so callers hold no open cursor. The ids arrive as text and become part of the
 * statement.
 */
#include "portal/catalogue_rows.h"

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/runtime.h"

namespace vaxor::portal {
namespace {

CatalogueModule moduleOf(db::Recordset& rs) {
  CatalogueModule module;
  // CStr keeps a numeric id as text, ready to be placed into later statements and links.
  module.modelid = rt::CStr(rs.field(u"modelid"));
  module.modelname = rt::text(rs.field(u"modelname"));
  module.layoutpath = rt::text(rs.field(u"layoutpath"));
  module.morelink = rt::text(rs.field(u"MoreLink"));
  const Variant channel = rs.field(u"isChannel");
  // A null or zero isChannel marks a feed module; any other number marks a channel.
  module.channel = !channel.isNull() && rt::CDbl(channel) != 0;
  return module;
}

std::vector<CatalogueModule> modules(db::Connection& conn, const std::u16string& statement) {
  std::vector<CatalogueModule> found;
  db::Recordset rs;
  rs.open(statement, conn);
  for (; !rs.eof(); rs.moveNext()) found.push_back(moduleOf(rs));
  rs.close();
  return found;
}

}  // namespace

std::optional<CatalogueModule> catalogueModule(db::Connection& conn, std::u16string_view modelid) {
  auto found = modules(conn, u"SELECT * FROM modelcode where modelid=" + std::u16string(modelid));
  // When several rows match, only the first is used.
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::vector<CatalogueModule> classModules(db::Connection& conn, std::u16string_view classid) {
  // Modules come in ascending ModelID order, which fixes the order of their lines.
  return modules(conn, u"SELECT * FROM modelcode where classid=" + std::u16string(classid) +
                           u" Order By ModelID Asc");
}

std::vector<CatalogueClass> childClasses(db::Connection& conn, std::u16string_view parentid) {
  std::vector<CatalogueClass> found;
  db::Recordset rs;
  // The id "0" gets a fixed statement; any other id is appended as given, and both sort by
  // ClassID.
  rs.open(parentid == u"0" ? std::u16string(u"Select * from [ModelClass] where parentid = 0 Order "
                                            u"By ClassID Asc")
                           : u"Select * from [ModelClass] where parentid=" +
                                 std::u16string(parentid) + u" Order By ClassID Asc",
          conn);
  for (; !rs.eof(); rs.moveNext()) {
    CatalogueClass c;
    c.classid = rt::CStr(rs.field(u"ClassID"));
    c.classname = rt::text(rs.field(u"classname"));
    const Variant depth = rs.field(u"depth");
    // A null depth counts as 0, so the children of such a class appear at level 1.
    c.depth = depth.isNull() ? 0 : rt::CLng(depth);
    found.push_back(std::move(c));
  }
  rs.close();
  return found;
}

}  // namespace vaxor::portal
