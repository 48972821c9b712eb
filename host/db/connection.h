#pragma once
// "ADODB.Connection": opens a database by connection string and runs statements in either legacy
// dialect. Internal code uses the C++ members; pages reach the same through calls by name.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>
#include <vector>

#include "host/db/session.h"
#include "host/db/sql_dialect.h"
#include "host/dispatch.h"
#include "host/page/clock.h"

namespace vaxor::db {

class Recordset;

class Connection : public Dispatch {
 public:
  Connection();

  // Relative database paths resolve against this folder.
  void setSiteFolder(std::filesystem::path folder) { siteFolder_ = std::move(folder); }
  const std::filesystem::path& siteFolder() const { return siteFolder_; }
  // The clock of now() and getdate(); a system clock until set. The reference form does not
  // own the clock, which must outlive the connection.
  void setClock(std::shared_ptr<const Clock> clock) { session_->setClock(std::move(clock)); }
  void setClock(const Clock& clock);
  // The dialect the system writes its SQL in; set by the component after reading its settings.
  void setDialect(SqlDialect dialect) { session_->setDialect(dialect); }
  SqlDialect dialect() const { return session_->dialect(); }

  // ScriptError 3705 when already open, 3706 for an unknown driver, kOpenFailed for a missing
  // or unreadable database or a server that cannot be reached. The failure is also in errors().
  void open(std::u16string_view connectionString);
  // ScriptError 3704 when not open. Record sets of the connection are closed with it.
  void close();
  bool isOpen() const { return session_->isOpen(); }
  const std::u16string& connectionString() const { return connectionString_; }

  // Seconds to wait for a database that another process is writing; default 15.
  int32_t connectionTimeout() const { return session_->timeoutSeconds(); }
  void setConnectionTimeout(int32_t seconds) { session_->setTimeoutSeconds(seconds); }

  // Runs a statement. A SELECT gives an open read-only record set; any other statement a closed
  // one, with the number of rows it changed in `recordsAffected` (-1 for a SELECT).
  std::shared_ptr<Recordset> execute(std::u16string_view statement,
                                     int32_t* recordsAffected = nullptr);

  const std::vector<ProviderError>& errors() const { return session_->errors(); }
  const std::shared_ptr<Session>& session() const { return session_; }

  std::u16string_view progId() const override { return u"ADODB.Connection"; }
  const MemberDirectory& members() const override;

 private:
  std::shared_ptr<Session> session_;
  std::filesystem::path siteFolder_;
  std::u16string connectionString_;
  int32_t commandTimeout_ = 30;
  int32_t cursorLocation_ = 2;
};

}  // namespace vaxor::db
