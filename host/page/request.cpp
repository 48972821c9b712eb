/*
 * Request answers a page's lookups in the query, form, cookie and server-variable collections, and
 * textOf turns any missing key into an empty text. item searches those collections in a fixed
 * order. members exposes the lookups to scripts, with Item as the default member. Cookies live in
 * a vector of name and cookie pairs that is searched linearly, so setCookie appends only when no
 * name matches.
 */
#include "host/page/request.h"

#include "host/runtime.h"

namespace vaxor {
namespace {

// A present value of any variant type is turned into text by rt::text; a missing key gives "".
std::u16string textOf(const KeyedValues& values, std::u16string_view key) {
  const Variant* v = values.find(key);
  return v ? rt::text(*v) : std::u16string();
}

}  // namespace

const RequestCookie* Request::findCookie(std::u16string_view name) const {
  for (const auto& [n, c] : cookies) {
    // Both names pass through asciiLower before comparing, and the first match in vector order
    // wins.
    if (asciiLower(n) == asciiLower(name)) return &c;
  }
  return nullptr;
}

RequestCookie& Request::setCookie(std::u16string_view name) {
  for (auto& [n, c] : cookies) {
    if (asciiLower(n) == asciiLower(name)) return c;
  }
  // The reference points into the cookies vector, so a later append may move the element it refers
  // to.
  return cookies.emplace_back(std::u16string(name), RequestCookie{}).second;
}

std::u16string Request::cookie(std::u16string_view name, std::u16string_view key) const {
  const RequestCookie* c = findCookie(name);
  if (!c) return {};
  // With a key, only that key's value counts and the plain value is ignored.
  if (!key.empty()) return textOf(c->keys, key);
  // A cookie with keys never shows its plain value: keys UserID=7 and Lang=en give
  // "UserID=7&Lang=en" in items() order.
  if (c->keys.size() == 0) return c->value;
  std::u16string joined;
  for (const auto& [k, v] : c->keys.items()) {
    if (!joined.empty()) joined += u'&';
    joined += k + u"=" + rt::text(v);
  }
  return joined;
}

std::u16string Request::queryString(std::u16string_view key) const { return textOf(query, key); }
std::u16string Request::formValue(std::u16string_view key) const { return textOf(form, key); }
std::u16string Request::serverVariable(std::u16string_view name) const {
  return textOf(serverVariables, name);
}

// The order decides which value wins: "?id=1" hides a form field named id. A matching cookie is
// returned whole.
std::u16string Request::item(std::u16string_view key) const {
  if (const Variant* v = query.find(key)) return rt::text(*v);
  if (const Variant* v = form.find(key)) return rt::text(*v);
  if (findCookie(key)) return cookie(key);
  return serverVariable(key);
}

// The table is built once, on the first call, and every Request shares it.
const MemberDirectory& Request::members() const {
  static const MemberTable<Request> table =
      MemberTable<Request>()
          // As the host's own collections, each may be named without an argument.
          .method(u"Item", {0, 1},
                  [](Request& r, Args& a) { return Variant(r.item(rt::text(a[0]))); })
          .method(u"QueryString", {0, 1},
                  [](Request& r, Args& a) { return Variant(r.queryString(rt::text(a[0]))); })
          .method(u"Form", {0, 1},
                  [](Request& r, Args& a) { return Variant(r.formValue(rt::text(a[0]))); })
          // Cookies(name) is the whole cookie, Cookies(name, key) one of its keys.
          .method(
              u"Cookies", {0, 2},
              [](Request& r, Args& a) { return Variant(r.cookie(rt::text(a[0]), rt::text(a[1]))); })
          .method(u"ServerVariables", {0, 1},
                  [](Request& r, Args& a) { return Variant(r.serverVariable(rt::text(a[0]))); })
          .defaultMember(u"Item");
  return table;
}

}  // namespace vaxor
