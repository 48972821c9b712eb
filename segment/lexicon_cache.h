#pragma once
// Lexicons are loaded once per process and shared by every page and thread: keyed by the
// database and kept while it stays as it was (a file and its write-ahead log keep their stamps;
// on a server, the two tables keep their row counts and largest keys), so a second Init or a
// second page costs nothing and a changed table is read again.

#include <functional>
#include <memory>

#include "segment/lexicon.h"

namespace vaxor::db {
class Connection;
}

namespace vaxor::segment {

// The lexicon of the site database open on `connection`, read from its tables KeyWordLibrary
// and KeyWordPhoneticize when the cache has no current one. `betweenTables` runs after the words
// and before the readings (or once, when nothing is read). ScriptError 3704 when the
// connection is closed; a missing table fails as the statement does.
std::shared_ptr<const Lexicon> lexiconOf(db::Connection& connection,
                                         const std::function<void()>& betweenTables = [] {});

// Builds a lexicon from the two tables without the cache.
Lexicon readLexicon(db::Connection& connection,
                    const std::function<void()>& betweenTables = [] {});

}  // namespace vaxor::segment
