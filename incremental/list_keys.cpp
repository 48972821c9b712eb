/*
 * Runs the key statement on the site through a read-only keyset cursor and returns column 0 of
 * each row as a 64-bit key, in row order.
 */
#include "incremental/list_keys.h"

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/runtime.h"

namespace vaxor::incremental {

std::vector<int64_t> listKeys(db::Connection& site, const std::u16string& keyQuery) {
  std::vector<int64_t> keys;
  db::Recordset rs;
  rs.open(keyQuery, site, db::kCursorKeyset, db::kLockReadOnly);
  // An unopened recordset gives an empty list.
  if (!rs.isOpen()) return keys;
  keys.reserve(static_cast<std::size_t>(rs.recordCount()));
  for (; !rs.eof(); rs.moveNext()) keys.push_back(rt::CLng(rs.field(0)));
  rs.close();
  return keys;
}

}  // namespace vaxor::incremental
