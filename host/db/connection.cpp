/*
 * Wraps a Session that is shared with the record sets and error collections made here. open turns
 * the connection string into a target and hands it to the session. execute has the session rewrite
 * a statement, and then either opens a forward-only record set on it or runs it. members maps the
 * names that pages call onto these operations. The string is stored only after a successful open,
 * can be replaced only while the connection is closed, and is reused by an Open that has no
 * argument.
 */
#include "host/db/connection.h"

#include "host/db/connection_string.h"
#include "host/db/provider_errors.h"
#include "host/db/recordset.h"
#include "host/db/sql_error.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::db {

Connection::Connection() : session_(std::make_shared<Session>()) {}

void Connection::setClock(const Clock& clock) {
  // Not owned: the aliasing form keeps no reference count.
  session_->setClock(std::shared_ptr<const Clock>(std::shared_ptr<const Clock>(), &clock));
}

void Connection::open(std::u16string_view connectionString) {
  if (isOpen()) session_->fail(kAlreadyOpen, std::u16string(kAlreadyOpenText));
  DatabaseTarget target;
  // A parse failure is recorded in the session's error list, where Errors reads it, and is then
  // rethrown. The session stays closed and the stored string stays as it was.
  try {
    target = databaseTarget(connectionString, siteFolder_);
  } catch (const ScriptError& e) {
    session_->record(e.number(), e.description());
    throw;
  }
  session_->open(target);
  // Stored only once the session has opened, so a failed Open leaves the earlier string in place
  // for a later Open with no argument.
  connectionString_ = connectionString;
}

void Connection::close() {
  if (!isOpen()) throw ScriptError(err::ObjectClosed);
  session_->close();
}

std::shared_ptr<Recordset> Connection::execute(std::u16string_view statement,
                                               int32_t* recordsAffected) {
  if (!isOpen()) throw ScriptError(err::ObjectClosed);
  // Only the kind of the rewritten statement is used for a SELECT; the record set receives the
  // text as the page wrote it.
  auto rewritten = session_->rewrite(statement);
  auto recordset = std::make_shared<Recordset>();
  if (rewritten->kind == StatementKind::Select) {
    recordset->open(statement, *this, kCursorForwardOnly, kLockReadOnly);
    if (recordsAffected) *recordsAffected = -1;
  } else {
    const int64_t changed = session_->run(*rewritten, statement);
    // Narrowed to the 32-bit Long that pages read.
    if (recordsAffected) *recordsAffected = static_cast<int32_t>(changed);
  }
  // For any statement other than a SELECT, this record set is returned without being opened.
  return recordset;
}

const MemberDirectory& Connection::members() const {
  static const MemberTable<Connection> table =
      MemberTable<Connection>()
          .method(u"Open", {0, 4},
                  [](Connection& c, Args& a) {
                    // A missing or empty first argument reopens with the stored string. Arguments
                    // two to four are accepted and not used.
                    if (a.has(0) && !a[0].isEmpty()) {
                      c.open(rt::CStr(a[0]));
                    } else {
                      c.open(c.connectionString_);
                    }
                    return Variant();
                  })
          .method(u"Close", 0,
                  [](Connection& c, Args&) {
                    c.close();
                    return Variant();
                  })
          .method(u"BeginTrans", 0,
                  [](Connection& c, Args&) {
                    c.session_->begin();
                    // The value is 1 whatever the session did, so a page that checks the level
                    // always sees 1.
                    return Variant(1);  // the nesting level
                  })
          .method(u"CommitTrans", 0,
                  [](Connection& c, Args&) {
                    c.session_->commit();
                    return Variant();
                  })
          .method(u"RollbackTrans", 0,
                  [](Connection& c, Args&) {
                    c.session_->rollback();
                    return Variant();
                  })
          .method(u"Execute", {1, 2},
                  [](Connection& c, Args& a) {
                    int32_t affected = 0;
                    auto recordset = c.execute(rt::CStr(a[0]), &affected);
                    // The second argument is written back through its reference, so a page passes
                    // a variable to receive the count; a SELECT gives -1.
                    if (a.has(1)) a.ref(1) = Variant(affected);
                    return Variant(ObjectPtr(recordset));
                  })
          .property(
              u"Errors", {0, 1},
              [](Connection& c, Args& a) {
                // Each read builds a new collection over the same session. With an index, the item
                // is returned instead of the collection.
                auto errors = std::make_shared<ProviderErrors>(c.session_);
                if (a.has(0)) return errors->item(a[0]);
                return Variant(ObjectPtr(errors));
              },
              nullptr)
          .property(
              u"ConnectionTimeout",
              [](Connection& c, Args&) { return Variant(c.connectionTimeout()); },
              [](Connection& c, Args& a) {
                c.setConnectionTimeout(rt::CLng(a.newValue()));
                return Variant();
              })
          .property(
              u"CommandTimeout", [](Connection& c, Args&) { return Variant(c.commandTimeout_); },
              [](Connection& c, Args& a) {
                // Stored so that pages can read it back; execute does not use it.
                c.commandTimeout_ = rt::CLng(a.newValue());
                return Variant();
              })
          .property(
              u"CursorLocation", [](Connection& c, Args&) { return Variant(c.cursorLocation_); },
              [](Connection& c, Args& a) {
                c.cursorLocation_ = rt::CLng(a.newValue());
                return Variant();
              })
          .property(
              u"ConnectionString",
              [](Connection& c, Args&) { return Variant(c.connectionString_); },
              [](Connection& c, Args& a) {
                // Refused with the same number and text as a second Open on an open connection.
                if (c.isOpen()) {
                  throw ScriptError(kAlreadyOpen, std::u16string(kAlreadyOpenText));
                }
                c.connectionString_ = rt::CStr(a.newValue());
                return Variant();
              })
          .property(
              u"State", [](Connection& c, Args&) { return Variant(c.isOpen() ? 1 : 0); }, nullptr);
  return table;
}

}  // namespace vaxor::db
