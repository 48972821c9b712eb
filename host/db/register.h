#pragma once
// The data-access objects pages can create: "ADODB.Connection" and "ADODB.Recordset".

#include "host/page/factory.h"

namespace vaxor::db {

void registerDatabaseObjects(ObjectFactory& factory);

}  // namespace vaxor::db
