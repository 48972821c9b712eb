#pragma once
// The request of the current page: query string, form, cookies and server variables.

#include <string>
#include <string_view>

#include "host/dispatch.h"
#include "host/page/keyed_values.h"

namespace vaxor {

// A request cookie: a plain value, or named keys ("ZORive" with UserID, ukUserName, ...).
struct RequestCookie {
  std::u16string value;
  KeyedValues keys;
};

// A file sent with a multipart form; its field in the form holds the file name.
struct UploadedFile {
  std::u16string field;
  std::u16string fileName;
  std::string contentType;
  std::string bytes;
};

class Request : public Dispatch {
 public:
  KeyedValues query;            // texts
  KeyedValues form;             // texts
  std::vector<UploadedFile> files;
  KeyedValues serverVariables;  // texts
  std::vector<std::pair<std::u16string, RequestCookie>> cookies;

  // Request(key): query string, form, cookies, server variables, in that order; "" when missing.
  std::u16string item(std::u16string_view key) const;
  std::u16string queryString(std::u16string_view key) const;
  std::u16string formValue(std::u16string_view key) const;
  std::u16string serverVariable(std::u16string_view name) const;
  // Request.Cookies(name) with no key gives the plain value (or the keys joined as
  // "k1=v1&k2=v2"); with a key, that key's value; "" when missing.
  std::u16string cookie(std::u16string_view name, std::u16string_view key = {}) const;
  const RequestCookie* findCookie(std::u16string_view name) const;
  RequestCookie& setCookie(std::u16string_view name);

  std::u16string_view progId() const override { return u"Request"; }
  const MemberDirectory& members() const override;
};

}  // namespace vaxor
