/*
 * Binds the host objects, creates and opens the site and collector connections, copies the Config
 * row, and reports failures. dbconnbegin must run before site() or collector() are used; both
 * throw 424 until their connection exists. readConfig also sets the site connection's SQL dialect
 * from SysVer. report counts database failures, and pageMetDatabaseFailure compares that count
 * with the one startPage took.
 */
#include "frame/frame.h"

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/encoding.h"
#include "host/page/page_property.h"
#include "host/runtime.h"

namespace vaxor::frame {

// Only a text SysVer can select the server form, and only an upper-case "B" does; a number or null
// gives the file database form.
bool SiteConfig::serverDialect() const {
  return SysVer.isString() && SysVer.str().find(u'B') != std::u16string::npos;
}

Frame::Frame() = default;
Frame::~Frame() = default;

void Frame::bind(ScriptingContext& context) {
  context_ = &context;
  // The accessors resolve each object through these properties every time, not through context_,
  // so a replaced property takes effect at once.
  serverObject = Variant(ObjectPtr(context.server));
  applicationObject = Variant(ObjectPtr(context.application));
  requestObject = Variant(ObjectPtr(context.request));
  sessionObject = Variant(ObjectPtr(context.session));
  responseObject = Variant(ObjectPtr(context.response));
}

Server& Frame::server() const { return objectOf<Server>(serverObject, u"Server"); }
Request& Frame::request() const { return objectOf<Request>(requestObject, u"Request"); }
Response& Frame::response() const { return objectOf<Response>(responseObject, u"Response"); }
Session& Frame::session() const { return objectOf<Session>(sessionObject, u"Session"); }
Application& Frame::application() const {
  return objectOf<Application>(applicationObject, u"Application");
}

const Clock& Frame::clock() const {
  if (!context_ || !context_->clock) throw ScriptError(err::ObjectRequired);
  return *context_->clock;
}

EventLog& Frame::eventLog() const {
  if (!context_ || !context_->eventLog) throw ScriptError(err::ObjectRequired);
  return *context_->eventLog;
}

db::Connection& Frame::site() const {
  if (!site_) throw ScriptError(err::ObjectRequired, u"Object required: the site connection");
  return *site_;
}

db::Connection& Frame::collector() const {
  if (!collector_) {
    throw ScriptError(err::ObjectRequired, u"Object required: the collector connection");
  }
  return *collector_;
}

// A new connection takes the site folder and clock from a bound context; without a context it
// keeps its defaults.
std::shared_ptr<db::Connection> Frame::newConnection() const {
  auto connection = std::make_shared<db::Connection>();
  if (context_) {
    connection->setSiteFolder(context_->siteFolder);
    if (context_->clock) connection->setClock(context_->clock);
  }
  return connection;
}

void Frame::dbconnbegin(bool reloadOnly) {
  // A reload reads the configuration strictly, so the first failing column ends the read, and it
  // reports under the dbconnbegin label.
  if (reloadOnly) {
    guard(u"zlotManadminclass.dbconnbegin", [&] {
      readConfig(false);
      ClearFTPSession();
    });
    return;
  }
  // A second full call does nothing once the site connection exists, so the connections are
  // created once per frame.
  if (site_) return;
  try {
    siteConnStr_ = rt::text(session().get(u"connstr"));
    // site_ is set before the open is tried, so a failed open still leaves site_ set and
    // hasSiteConnection true.
    site_ = newConnection();
    // As before, the page goes on without a word; but nothing it builds from a site database
    // that would not open or give its configuration is published.
    auto noteSiteFailure = [&](auto&& step) {
      try {
        step();
      } catch (const ScriptError& e) {
        // Only failures that come from the database mark the site as failed; any other failure is
        // swallowed here.
        if (e.fromDatabase()) siteFailed_ = true;
      } catch (const std::exception&) {
      }
    };
    noteSiteFailure([&] { site_->open(siteConnStr_); });
    passingOverFailures([&] {
      collectorConnStr_ = rt::text(session().get(u"cinfoconnstr"));
      collector_ = newConnection();
      collector_->open(collectorConnStr_);
    });
    // Each column is read on its own here, so a missing column keeps its old value and the rest
    // are still read.
    noteSiteFailure([&] { readConfig(true); });
    passingOverFailures([&] { ClearFTPSession(); });
  } catch (const ScriptError& e) {
    // Unlike guard, the pass-through number is neither rethrown nor reported here.
    if (e.number() != err::PassThrough) report(e, u"zlotManadminclass.dbconnbegin");
  } catch (const std::exception& e) {
    report(asScriptError(e), u"zlotManadminclass.dbconnbegin");
  }
}

// With `skipFailures`, each column is read on its own and a value whose read fails keeps what it
// held; otherwise the first failure ends the reading.
void Frame::readConfig(bool skipFailures) {
  db::Recordset rs;
  rs.open(u"select * from Config", site(), db::kCursorKeyset, db::kLockReadOnly);
  auto read = [&](std::u16string_view column, Variant& into, bool asText = false) {
    auto take = [&] {
      Variant v = rs.field(column);
      // Only MakeFileNameFormat is converted to text; the other values keep the variant type the
      // column gave, null included.
      into = asText ? Variant(rt::CStr(v)) : v;
    };
    if (skipFailures) {
      passingOverFailures(take);
    } else {
      take();
    }
  };
  read(u"SysVer", config.SysVer);
  read(u"HitsOfHot", config.HitsOfHot);
  read(u"SiteUrl", config.SiteUrl);
  read(u"SiteName", config.SiteName);
  read(u"SitePath", config.SitePath);
  read(u"SaveUpFilesPath", config.SaveUpFilesPath);
  read(u"CgiPath", config.CgiPath);
  read(u"MakeArticleNum", config.MakeArticleNum);
  read(u"MakeFileNameFormat", config.MakeFileNameFormat, true);
  read(u"useFTP", props.isuseFTP);
  read(u"ipFTP", props.ipFTP);
  read(u"userFTP", props.userFTP);
  read(u"passFTP", props.passFTP);
  read(u"portFTP", props.portFTP);
  rs.close();
  // When the SysVer read was passed over, the dialect follows the value SysVer held before.
  site_->setDialect(config.serverDialect() ? db::SqlDialect::Server
                                           : db::SqlDialect::FileDatabase);
}

void Frame::ClearFTPSession() {
  Session& s = session();
  // Each key is set to an empty string, not removed.
  for (auto key : {u"Fold", u"FolderName", u"File", u"FileName", u"fpath"}) {
    s.set(key, Variant(u""));
  }
}

void Frame::dbconnend() {
  try {
    // site() throws 424 when no site connection was created, which skips the collector steps and
    // goes straight to the report.
    site().close();
    site_.reset();
    collector().close();
    collector_.reset();
  } catch (const ScriptError& e) {
    if (e.number() != err::PassThrough) report(e, u"zlotManadminclass.dbconnend");
  } catch (const std::exception& e) {
    report(asScriptError(e), u"zlotManadminclass.dbconnend");
  }
}

ScriptError Frame::asScriptError(const std::exception& e) {
  return ScriptError(err::HostFailure, fromUtf8(e.what()), SourceLocation());
}

void Frame::report(const ScriptError& e, std::u16string_view label) {
  std::u16string number = rt::CStr(Variant(e.number()));
  std::u16string line = rt::CStr(Variant(static_cast<int32_t>(e.line())));
  std::u16string routine = u" Routine : " + std::u16string(label);
  // The count is raised before any output, so a failure that guard reports while a page is built
  // changes what pageMetDatabaseFailure sees.
  if (e.fromDatabase()) ++databaseFailures_;
  std::u16string logged = u"vaxor" + number + u" " + e.description();
  if (!e.detail().empty()) logged += u" (" + e.detail() + u")";
  // A missing event log is caught, but the response write below still runs, and a failure there
  // goes to the caller.
  try {
    eventLog().report(EventType::Error, logged + u" LINE #" + line + routine);
  } catch (const ScriptError&) {
    // Without an event log the response still carries the report.
  }
  response().Write(u" Error " + e.description() + u" LINE" + line + routine);
}

}  // namespace vaxor::frame
