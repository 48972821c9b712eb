#pragma once
// The functions the legacy SQL calls, registered on every connection: now() and getdate() (the
// page clock, local time, as ISO text), datediff(unit, a, b) counting boundaries as the runtime's
// DateDiff does, year(), month(), day(), like() with the legacy wildcards, and vaxor_identity()
// for @@IDENTITY.

struct sqlite3;

namespace vaxor::db {

class Session;

// `session` must outlive the engine handle: now() reads its clock at every call.
void registerSqlFunctions(sqlite3* db, const Session& session);

}  // namespace vaxor::db
