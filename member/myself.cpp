/*
 * Implements the MySelf page object. OnStartPage keeps the scripting context and wraps its page
 * objects in Variant fields, which the accessors read back through objectOf; a page that replaces
 * one of those properties therefore changes what later calls use. OpenConn builds the site
 * connection from the session's StrCon, then loads SitePath and SiteUrl from Config and the
 * signed-in member from the session; CloseConn undoes this. The remaining methods derive the
 * visitor's address, the return address, the site URL and cookies from the request, and take the
 * digest form and the masked words from page and application values.
 */
#include "member/myself.h"

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/page/page_property.h"
#include "host/runtime.h"
#include "member/md5.h"
#include "member/page_context_object.h"
#include "member/site_address.h"
#include "member/validators.h"

namespace vaxor::member {

MySelf::MySelf() = default;
MySelf::~MySelf() = default;

void MySelf::OnStartPage(ScriptingContext& context) {
  context_ = &context;
  // The context object wraps the same context, so the page's ASPsc property answers the five page
  // objects by name.
  contextObject = Variant(ObjectPtr(std::make_shared<PageContextObject>(context)));
  serverObject = Variant(ObjectPtr(context.server));
  applicationObject = Variant(ObjectPtr(context.application));
  requestObject = Variant(ObjectPtr(context.request));
  sessionObject = Variant(ObjectPtr(context.session));
  responseObject = Variant(ObjectPtr(context.response));
}

Server& MySelf::server() const { return objectOf<Server>(serverObject, u"Server"); }
Request& MySelf::request() const { return objectOf<Request>(requestObject, u"Request"); }
Response& MySelf::response() const { return objectOf<Response>(responseObject, u"Response"); }
Session& MySelf::session() const { return objectOf<Session>(sessionObject, u"Session"); }
Application& MySelf::application() const {
  return objectOf<Application>(applicationObject, u"Application");
}

Date MySelf::now() const {
  // Before OnStartPage, or in a context without a clock, there is no time source, so this fails
  // with ObjectRequired.
  if (!context_ || !context_->clock) throw ScriptError(err::ObjectRequired);
  return context_->clock->now();
}

db::Connection& MySelf::connection() const {
  return objectOf<db::Connection>(connObject, u"Conn");
}

void MySelf::OpenConn() {
  // If Conn already holds an object, OpenConn does nothing, so repeated calls share one
  // connection. A page that assigned Conn itself also skips everything below, including the Config
  // and session reads.
  if (connObject.isObject()) return;
  values.StrCon = session().get(u"StrCon");
  auto conn = std::make_shared<db::Connection>();
  passingOverFailures([&] {
    if (context_) {
      conn->setSiteFolder(context_->siteFolder);
      if (context_->clock) conn->setClock(context_->clock);
    }
    conn->setConnectionTimeout(10);
    // connObject is set before open, so it already holds the connection when open reports errors.
    connObject = Variant(ObjectPtr(conn));
    conn->open(rt::text(values.StrCon));
  });
  // Success is judged by the connection's error list, not by whether open raised.
  if (!conn->errors().empty()) {
    passingOverFailures([&] { conn->close(); });
    connObject = Variant();
    response().Write(u"<font size='2' color='red'>Error On DataBase Connect,Please Check It!</font>");
    response().End();
  }
  bool noConfigRow = false;
  passingOverFailures([&] {
    db::Recordset rs;
    // Only the first Config row is read; an empty table leads to the configuration message below.
    rs.open(u"select * from Config", *conn, db::kCursorKeyset, db::kLockReadOnly);
    if (rs.eof()) {
      noConfigRow = true;
    } else {
      values.SitePath = rs.field(u"SitePath");
      values.SiteUrl = rs.field(u"SiteUrl");
    }
    rs.close();
  });
  if (noConfigRow) {
    response().Write(u"系统错误，无网站配置数据！");
    response().End();
  }
  passingOverFailures([&] {
    // VBUserID and VBUserName are the session keys of the signed-in member; they are read only
    // after the connection and Config steps.
    values.UserID = session().get(u"VBUserID");
    values.UserName = session().get(u"VBUserName");
  });
}

void MySelf::CloseConn() {
  // connection() raises 424 when Conn holds no connection object, so a second CloseConn in a row
  // fails.
  connection().close();
  connObject = Variant();
}

std::u16string MySelf::getIP() const {
  const Request& r = request();
  std::u16string forwarded = r.serverVariable(u"HTTP_X_FORWARDED_FOR");
  std::u16string address;
  // A forwarded header that contains "unknown" anywhere is ignored, and the peer address is used
  // instead.
  if (forwarded.empty() || forwarded.find(u"unknown") != std::u16string::npos) {
    address = r.serverVariable(u"REMOTE_ADDR");
  } else if (auto comma = forwarded.find(u','); comma != std::u16string::npos) {
    address = forwarded.substr(0, comma);
  } else if (auto semicolon = forwarded.find(u';'); semicolon != std::u16string::npos) {
    address = forwarded.substr(0, semicolon);
  } else {
    address = forwarded;
  }
  return rt::Trim(rt::Left(address, 30));
}

std::u16string MySelf::getReferer() {
  const Request& r = request();
  std::u16string referer = r.serverVariable(u"HTTP_REFERER");
  if (referer.find(u"odify") == std::u16string::npos &&
      isAddressOfServer(referer, r.serverVariable(u"SERVER_NAME"),
                        r.serverVariable(u"SERVER_PORT"))) {
    // Only an accepted referer is stored. Otherwise the value returned below is the one remembered
    // earlier in the session, or empty.
    session().set(u"REHTTP", Variant(referer));
  }
  return rt::text(session().get(u"REHTTP"));
}

std::u16string MySelf::getUrl() const {
  const Request& r = request();
  std::u16string url = rt::LCase(r.serverVariable(u"HTTPS")) == u"off" ? u"http://" : u"https://";
  url += r.serverVariable(u"SERVER_NAME");
  std::u16string port = r.serverVariable(u"SERVER_PORT");
  if (port != u"80") url += u":" + port;
  return url;
}

bool MySelf::secureRequest() const {
  return rt::LCase(request().serverVariable(u"HTTPS")) == u"on";
}

void MySelf::wCook(std::u16string_view name, std::u16string_view value) {
  ResponseCookie& cookie = response().cookie(name);
  // Clearing the keys keeps the cookie a single value and not a dictionary.
  cookie.keys.clear();
  cookie.value = std::u16string(value);
}

std::u16string MySelf::rCook(std::u16string_view name) const {
  return request().cookie(name);
}

void MySelf::dCook(std::u16string_view name) {
  wCook(name, u"");
}

bool MySelf::compatibilityDigest() const {
  const Variant& flag = values.Md5OLD;
  // Md5OLD selects the compatibility byte form only when it is the number 1 or a text that parses
  // to 1. Empty, other numbers and other texts all give the code page 936 form.
  if (flag.isNumeric()) return rt::CDbl(flag) == 1;
  if (flag.isString()) {
    auto number = rt::parseNumber(flag.str());
    return number && *number == 1;
  }
  return false;
}

std::u16string MySelf::MD5(std::u16string_view text, bool full) const {
  return md5Text(text, full, compatibilityDigest());
}

std::vector<std::u16string> MySelf::badWords() const {
  std::vector<std::u16string> words;
  if (!context_ || !context_->application) return words;
  for (auto& word : rt::Split(rt::text(context_->application->get(u"BadWords")), u"|")) {
    // Empty pieces are dropped, so "a||b|" gives two words.
    if (!word.empty()) words.push_back(std::move(word));
  }
  return words;
}

Variant MySelf::HTMLEncode(const Variant& text) const {
  return member::HTMLEncode(text, badWords());
}

}  // namespace vaxor::member
