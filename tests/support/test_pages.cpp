/*
 * Defines handler pages that exercise the web host from inside a request, and registers them in a
 * page table. Each handler gets the LocalPage of one request, reads its Request, Session or
 * Application objects and answers through its Response. The handlers keep no state of their own;
 * they share only what the host keeps in session and application storage. addTestPages chains
 * PageTable::add so these pages sit beside whatever the table already holds.
 */
#include "tests/support/test_pages.h"

#include <chrono>
#include <thread>

#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"
#include "tests/support/http_client.h"

namespace vaxor::test {
namespace {

// Writes one line per source of input, so a test can see how each one reached the page: query
// string, posted form, the combined item lookup, a keyed cookie value, a plain cookie, a fixed
// list of server variables, and then each uploaded file with its field, name and byte count. Each
// line has the form name=value followed by a newline, so a value the request lacked shows as an
// empty right side.
void echo(LocalPage& page) {
  Request& r = page.request();
  Response& out = page.response();
  out.Write(u"q=" + r.queryString(u"q") + u"\n");
  out.Write(u"name=" + r.formValue(u"name") + u"\n");
  out.Write(u"item=" + r.item(u"name") + u"\n");
  out.Write(u"user=" + r.cookie(u"ZORive", u"ukUserName") + u"\n");
  out.Write(u"plain=" + r.cookie(u"plain") + u"\n");
  for (const char16_t* variable :
       {u"REQUEST_METHOD", u"REMOTE_ADDR", u"SERVER_NAME", u"SERVER_PORT", u"HTTPS",
        u"HTTP_REFERER", u"HTTP_X_FORWARDED_FOR", u"QUERY_STRING", u"URL"}) {
    out.Write(std::u16string(variable) + u"=" + r.serverVariable(variable) + u"\n");
  }
  for (const UploadedFile& file : r.files) {
    out.Write(u"file " + file.field + u"=" + file.fileName + u" " +
              fromUtf8(std::to_string(file.bytes.size())) + u" bytes\n");
  }
}

// ?set=KEY&value=TEXT stores, ?get=KEY shows, ?abandon=1 ends the session.
void session(LocalPage& page) {
  Request& r = page.request();
  // The three actions are checked in this order, so one request can store, show and end the
  // session at once; ?set=k&value=v&get=k prints the v just stored.
  if (!r.queryString(u"set").empty()) {
    page.session().set(r.queryString(u"set"), Variant(r.queryString(u"value")));
  }
  if (!r.queryString(u"get").empty()) {
    page.response().Write(rt::text(page.session().get(r.queryString(u"get"))));
  }
  // Clearing comes after showing, so ?get=k&abandon=1 still prints the value that was held before
  // the session ended.
  if (r.queryString(u"abandon") == u"1") page.session().clear();
}

// Counts its requests in Application, which every page of the process shares.
void application(LocalPage& page) {
  Variant count = page.application().get(u"hits");
  // An unset key comes back empty and counts as 0, so the first request stores and prints 1, the
  // second 2.
  int32_t next = (count.isEmpty() ? 0 : rt::CLng(count)) + 1;
  page.application().set(u"hits", Variant(next));
  page.response().Write(rt::text(Variant(next)));
}

// ?status=, ?type=, ?cookie=1, ?to=ADDRESS, ?end=1: the ways a page answers.
void respond(LocalPage& page) {
  Request& r = page.request();
  Response& out = page.response();
  // Status and content type go from the query into the response head unchanged, so a test can send
  // any value and see what the server makes of it.
  if (!r.queryString(u"status").empty()) out.head().status = r.queryString(u"status");
  if (!r.queryString(u"type").empty()) out.head().contentType = r.queryString(u"type");
  if (r.queryString(u"cookie") == u"1") {
    ResponseCookie& cookie = out.cookie(u"ZORive");
    cookie.keys.set(u"UserID", Variant(u"7"));
    cookie.keys.set(u"ukUserName", Variant(u"张三"));
    cookie.expires = rt::makeDate(2030, 1, 2, 3, 4, 5);
  }
  // Text is written both before and after the Redirect and End calls, so a test can tell whether
  // either call drops the " after" part.
  out.Write(u"中文 before");
  if (!r.queryString(u"to").empty()) out.Redirect(r.queryString(u"to"));
  if (r.queryString(u"end") == u"1") out.End();
  out.Write(u" after");
}

void fail(LocalPage& page) {
  page.response().Write(u"partial output");
  // Throws only after some output was written, so a test can see what reaches the client and the
  // error lines when a page fails midway; the message names a table and a folder path that a test
  // can search for in both.
  throw ScriptError(err::DbError,
                    u"no such table: secret_table in SELECT * FROM secret_table, /srv/site/data");
}

void slow(LocalPage& page) {
  // Sleeps for ?ms milliseconds, converted through CLng, before answering, which keeps one page
  // worker busy for a chosen time.
  std::this_thread::sleep_for(
      std::chrono::milliseconds(rt::CLng(Variant(page.request().queryString(u"ms")))));
  page.response().Write(u"done");
}

// ?path=/x: fetches that page from this very server and shows its status and body.
void fetch(LocalPage& page) {
  // The port is read from SERVER_PORT of the current request, so the page calls back into the very
  // server that runs it; the reply is written as status, a space and the raw body, e.g. "200
  // done".
  auto port = static_cast<uint16_t>(rt::CLng(Variant(page.request().serverVariable(u"SERVER_PORT"))));
  HttpReply reply = httpGet(port, toUtf8(page.request().queryString(u"path")));
  page.response().Write(fromUtf8(std::to_string(reply.status) + " " + reply.body));
}

}  // namespace

// Each add returns the table, which is why the calls chain; echo is registered twice, the second
// time as the index page of a folder.
void addTestPages(web::PageTable& pages) {
  pages.add("/test/echo.asp", echo)
      .add("/test/session.asp", session)
      .add("/test/respond.asp", respond)
      .add("/test/application.asp", application)
      .add("/test/fail.asp", fail)
      .add("/test/slow.asp", slow)
      .add("/test/fetch.asp", fetch)
      .add("/test/folder/index.asp", echo);
}

}  // namespace vaxor::test
