#pragma once
// The life of one component object within one page: the host objects it was given, the site and
// collector connections, the configuration copied from the Config row, the one way every method
// reports a failure, and the working fields that the subsystems share.

#include <memory>
#include <random>
#include <string>
#include <string_view>

#include "host/page/context.h"
#include "host/page/server.h"
#include "host/script_error.h"
#include "host/variant.h"

namespace vaxor::db {
class Connection;
}  // namespace vaxor::db

namespace vaxor::frame {

// The configuration values, each kept as the Config column gave it (text, number or null).
struct SiteConfig {
  Variant SysVer, HitsOfHot, SiteUrl, SiteName, SitePath, SaveUpFilesPath, CgiPath,
      MakeArticleNum, MakeFileNameFormat;
  // A capital "B" in SysVer selects the database server's SQL form.
  bool serverDialect() const;
};

// The class whose page is being built, as the location path read it; menus and class blocks read
// it back.
struct CurrentClass {
  Variant ClassName, RootID, ParentID, Depth, ParentPath, Child, LayoutID, LayoutPath;
};

// The page-visible properties that are not host objects.
struct FrameProperties {
  Variant logfile, rs, objRegExp, PageTitle1, PageTitle2, objFTP, strMsg;
  Variant isuseFTP, ipFTP, userFTP, passFTP, portFTP;
};

class Frame {
 public:
  Frame();
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // ---- Host objects, as the page's properties hold them (a page may replace them). The
  // accessors fail with 424 when the property holds no object of the right kind.
  void bind(ScriptingContext& context);
  Variant serverObject, requestObject, responseObject, sessionObject, applicationObject;
  Server& server() const;
  Request& request() const;
  Response& response() const;
  Session& session() const;
  Application& application() const;
  const Clock& clock() const;
  EventLog& eventLog() const;
  ScriptingContext* context() const { return context_; }
  std::size_t maxPageCharacters() const {
    return context_ ? context_->maxPageCharacters : ScriptingContext::kDefaultMaxPageCharacters;
  }
  Date now() const { return clock().now(); }

  // ---- Connections and configuration.
  // Opens the connections and reads the configuration (reloadOnly false), or only re-reads
  // the configuration (true), as syscode and the sub-site switch need.
  void dbconnbegin(bool reloadOnly);
  void dbconnend();
  // The site connection; 424 when syscode never created it, the driver's error when it did not
  // open.
  db::Connection& site() const;
  db::Connection& collector() const;
  bool hasSiteConnection() const { return site_ != nullptr; }
  const std::u16string& siteConnectionString() const { return siteConnStr_; }
  // Empties the session's FTP hand-off lists ("Fold", "FolderName", "File", "FileName",
  // "fpath"); the mirroring's ClearFTPSession is this.
  void ClearFTPSession();
  SiteConfig config;
  FrameProperties props;

  // ---- The failure convention. `label` is what follows " Routine : ".
  // Writes the event-log entry and the response fragment of one failure.
  void report(const ScriptError& e, std::u16string_view label);
  // Runs a method body: the pass-through number goes on to the caller, any other failure is
  // reported and the method returns normally.
  template <class Body>
  void guard(std::u16string_view label, Body&& body) {
    try {
      body();
    } catch (const ScriptError& e) {
      if (e.number() == err::PassThrough) throw;
      report(e, label);
    } catch (const std::exception& e) {
      report(asScriptError(e), label);
    }
  }
  static ScriptError asScriptError(const std::exception& e);

  // ---- Pages built from a failing database. A publisher starts each page it builds; a failure
  // of the database reported while the page was built keeps the page writer from writing it, so
  // that good pages are never replaced by pages missing what the database could not give.
  void startPage() { pageStart_ = databaseFailures_; }
  bool pageMetDatabaseFailure() const { return siteFailed_ || databaseFailures_ != pageStart_; }

  // ---- Working fields the subsystems share.
  std::u16string blockOutput;       // list and product blocks leave their HTML here
  std::u16string classBlockOutput;  // class blocks leave theirs here
  std::u16string pageBar;           // the last page navigation bar
  bool FoundErr = false;            // pending error state, shown by Zolt_WriteErrMsg
  std::u16string ErrMsg;
  CurrentClass currentClass;        // set by the location path
  // The class and the administration page of the collector's current work: empty until the
  // collector sets them; the class menus highlight the class and link to the page.
  Variant currentClassId;
  Variant currentFileName;

  // ---- Randomness of the page's routines (the digits of file names): seeded from the system's
  // entropy, and by tests for repeatable draws.
  std::mt19937_64& random() { return random_; }

 private:
  void readConfig(bool skipFailures);
  std::shared_ptr<db::Connection> newConnection() const;

  ScriptingContext* context_ = nullptr;
  std::shared_ptr<db::Connection> site_;
  std::shared_ptr<db::Connection> collector_;
  std::u16string siteConnStr_;
  std::u16string collectorConnStr_;
  std::mt19937_64 random_{std::random_device{}()};
  uint64_t databaseFailures_ = 0;  // reported so far
  uint64_t pageStart_ = 0;         // reported before the page being built
  bool siteFailed_ = false;        // the site database did not open or give its configuration
};

}  // namespace vaxor::frame
