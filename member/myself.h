#pragma once
// "vaxor.MySelf": the class of the public member pages and of the personal portal. It binds the
// page's objects itself, opens its own connection to the site database ("StrCon" in the
// session), and offers the member operations (registration, profile, password recovery, login
// and logout), the cookie helpers, the site address, the digest and the validators.
//
// The portal extends this class: a subclass builds its own table from addMySelfMembers() and its
// own members.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/dispatch.h"
#include "host/page/context.h"
#include "host/page/server.h"
#include "host/variant.h"

namespace vaxor::db {
class Connection;
}

namespace vaxor::member {

// The page-visible values that are not page objects, each as pages set them.
struct MySelfValues {
  Variant StrCon, SitePath, SiteUrl, UserID, UserName, Md5OLD;
  // Working values of the portal.
  Variant TConn, Responsetxt, filename, Channel_sb, shownow, Config, q, filename1;
};

class MySelf : public Dispatch, public PageObject {
 public:
  MySelf();
  ~MySelf() override;

  // Keeps the context and takes the page objects from it.
  void OnStartPage(ScriptingContext& context) override;
  std::u16string_view progId() const override { return u"vaxor.MySelf"; }
  const MemberDirectory& members() const override;

  // ---- Page objects, as the page's properties hold them (a page may replace them). The
  // accessors fail with 424 when the property holds no object of the right kind.
  Variant contextObject, serverObject, requestObject, applicationObject, sessionObject,
      responseObject;
  // The open site connection (a "ADODB.Connection" object), or Empty.
  Variant connObject;
  MySelfValues values;

  Server& server() const;
  Request& request() const;
  Response& response() const;
  Session& session() const;
  Application& application() const;
  ScriptingContext* context() const { return context_; }
  Date now() const;

  // ---- The connection. OpenConn opens it once, reads SitePath and SiteUrl from the Config row
  // and the signed-in member from the session; CloseConn closes and releases it (424 when there
  // is none, the driver's error when it is not open).
  void OpenConn();
  void CloseConn();
  db::Connection& connection() const;

  // ---- Request helpers.
  // The visitor's address: the first entry of X-Forwarded-For, or the peer; at most 30
  // characters.
  std::u16string getIP() const;
  // The remembered return address: the referring page is remembered when it is a page of this
  // site whose address does not contain "odify".
  std::u16string getReferer();
  // "http://" or "https://", the server name and a port other than 80.
  std::u16string getUrl() const;
  // Whether the request came over HTTPS.
  bool secureRequest() const;

  void wCook(std::u16string_view name, std::u16string_view value);
  std::u16string rCook(std::u16string_view name) const;
  void dCook(std::u16string_view name);

  // ---- Text.
  // The digest of `text` in its 32- or 16-character form, in the byte form Md5OLD selects.
  std::u16string MD5(std::u16string_view text, bool full) const;
  bool compatibilityDigest() const;
  // HTMLEncode with the site's masked words.
  Variant HTMLEncode(const Variant& text) const;
  // The masked words: the application value "BadWords", split at "|" (none by default).
  std::vector<std::u16string> badWords() const;

  // ---- Member operations (each opens and closes the connection).
  void UserReg();
  void UserMod();
  void UserCheck();
  void logout();

 protected:

 private:
  ScriptingContext* context_ = nullptr;
};

// Adds the members of MySelf to a table: its own, or that of a class that extends it.
void addMySelfMembers(MemberTable<MySelf>& table);

}  // namespace vaxor::member
