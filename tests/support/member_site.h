#pragma once
// A site with the member tables and a page with one vaxor.MySelf object on it. Each request is
// a new page (new request, response and object) that keeps the session, as a browser's requests
// do; the cookies that responses set are sent with every later request.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/db/recordset.h"
#include "member/myself.h"
#include "tests/support/site_fixture.h"

namespace vaxor::test {

// What one request answered.
struct MemberAnswer {
  std::u16string body;
  std::optional<std::u16string> redirect;
  bool ended = false;
};

class MemberSite {
 public:
  // `fetch`: how the pages fetch remote pages (the portal's feeds).
  explicit MemberSite(http::FetchPolicy fetch = {});

  SiteFixture& site() { return site_; }
  LocalPage& page() { return site_.page(); }
  Request& request() { return site_.page().request(); }
  Session& session() { return site_.page().session(); }
  member::MySelf& self() { return *self_; }

  // A new page for the next request: empty request (with the server variables of a plain
  // request from 10.0.0.7 to www.example.com:80), the cookies set so far, the same session.
  void newRequest();
  // The clock of the next requests (the site's fixed time until set).
  void setNow(std::u16string_view when);
  // The server name and port that the next requests were sent to (www.example.com:80 until set).
  void setServer(std::u16string_view name, std::u16string_view port);
  // Runs a method of the object by name on the current page and collects the answer.
  MemberAnswer run(std::u16string_view method);
  // newRequest, the form fields and action, then the method.
  MemberAnswer post(std::u16string_view method, std::u16string_view action,
                    const std::map<std::u16string, std::u16string>& form);

  // A member row made directly, with `password` and answer "myanswer1" stored as Argon2id
  // (or given stored forms); returns its UserID.
  int addMember(std::u16string_view name, std::u16string_view password,
                std::u16string_view domain = {}, std::u16string_view storedPassword = {},
                std::u16string_view storedAnswer = {});
  // One column of a member, read back from the database.
  Variant column(std::u16string_view name, std::u16string_view column);
  int64_t memberCount();

  // The form of a registration that passes every check, for tests to change one field of.
  static std::map<std::u16string, std::u16string> goodRegistration();
  // Puts a verification code in the session and returns it.
  std::u16string code(std::u16string_view value = u"2468");

 private:
  SiteFixture site_;
  std::shared_ptr<member::MySelf> self_;
  // The browser's cookies: every cookie a response set, the latest value of each name.
  std::vector<std::pair<std::u16string, ResponseCookie>> cookieJar_;
  std::optional<Date> now_;
  std::u16string serverName_ = u"www.example.com", serverPort_ = u"80";
};

// The escaped text of a refusal script with `message`.
std::u16string refusal(std::u16string_view message);

}  // namespace vaxor::test
