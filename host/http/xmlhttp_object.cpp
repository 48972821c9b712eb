/*
 * Exposes the HTTP client to scripts as an XMLHTTP object. open starts a fresh Request,
 * setRequestHeader and setTimeouts fill it, send runs one fetch and keeps the completed Response,
 * and the readers decode that response; readyState goes to 1 on open and 4 after a completed send.
 * The member table maps script names onto these methods, and registerHttpObjects binds three
 * ProgIDs to constructors, two of them with a shared cookie jar.
 */
#include "host/http/xmlhttp_object.h"

#include <algorithm>
#include <cctype>

#include "host/encoding.h"
#include "host/http/cookie_jar.h"
#include "host/page/context.h"
#include "host/page/factory.h"
#include "host/runtime.h"

namespace vaxor {
namespace http {
namespace {

std::string ascii(std::u16string_view text) { return toUtf8(text); }

std::chrono::milliseconds millis(const Variant& v) {
  // A negative value from the script becomes zero.
  return std::chrono::milliseconds(std::max(0, rt::CLng(v)));
}

// The charset named by a Content-Type header, lower-cased, or "".
std::string contentCharset(std::string_view contentType) {
  std::string lower(contentType);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // For text/html; Charset="UTF-8" the lower-cased text gives "utf-8" with its quotes after
  // "charset=", nothing is cut because no ";" or space follows, and the quotes are then stripped
  // to leave utf-8.
  std::size_t at = lower.find("charset=");
  if (at == std::string::npos) return {};
  std::string name = lower.substr(at + 8);
  name = name.substr(0, name.find_first_of("; "));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    name = name.substr(1, name.size() - 2);
  }
  return name;
}

}  // namespace

void XmlHttpRequest::open(const Variant& method, const Variant& url) {
  // Reopening discards the earlier headers, body and timeouts as well as the earlier response, so
  // status and every response reader throw until the next send completes.
  request_ = Request();
  request_.method = ascii(rt::UCase(rt::CStr(method)));
  // wireUrl escapes line breaks, so a script cannot add header lines through the address.
  request_.url = wireUrl(rt::CStr(url));
  request_.cookieJar = cookieJar_;
  response_.reset();
  readyState_ = 1;
}

void XmlHttpRequest::setRequestHeader(const Variant& name, const Variant& value) {
  // Headers are taken only between open and send; after a completed send (state 4) or abort (state
  // 0) this throws.
  if (readyState_ != 1) throw ScriptError(err::InvalidCall, u"The request is not open");
  const std::u16string n = rt::CStr(name);
  const std::u16string v = rt::CStr(value);
  for (std::u16string_view s : {std::u16string_view(n), std::u16string_view(v)}) {
    // Line breaks are refused in both name and value, and an empty name is refused; an empty value
    // is allowed.
    if (s.find_first_of(u"\r\n") != std::u16string_view::npos || (s == n && s.empty())) {
      throw ScriptError(err::InvalidCall, u"A header name or value may not hold a line break");
    }
  }
  request_.headers.emplace_back(toUtf8(n), toUtf8(v));
}

void XmlHttpRequest::setTimeouts(const Variant& resolve, const Variant& connect,
                                 const Variant& send, const Variant& receive) {
  // There is no state check here: timeouts set before open are lost, because open replaces the
  // whole request.
  request_.timeouts = {millis(resolve), millis(connect), millis(send), millis(receive)};
}

void XmlHttpRequest::send(const Variant& body) {
  if (readyState_ != 1) throw ScriptError(err::InvalidCall, u"The request is not open");
  // Empty and Null leave the body as open left it, empty.
  if (!body.isEmpty() && !body.isNull()) request_.body = toUtf8(rt::CStr(body));
  Response r = client_.fetch(request_);
  // Any completed answer, a 404 as much as a 200, is kept; a refused or failed fetch becomes a
  // script error carrying the client's reason, and readyState stays 1 so send may be tried again.
  if (!r.completed()) {
    throw ScriptError(err::HostFailure, u"The request to " + fromUtf8(request_.url) +
                                            u" did not complete: " + fromUtf8(r.reason));
  }
  response_ = std::move(r);
  // State 4 makes a second send throw until open is called again.
  readyState_ = 4;
}

const Response& XmlHttpRequest::response() const {
  // Set only by a completed send and cleared by open, so a failed send leaves every reader
  // throwing.
  if (!response_) {
    throw ScriptError(err::InvalidCall, u"The data necessary to complete this operation is not "
                                        u"yet available.");
  }
  return *response_;
}

std::u16string XmlHttpRequest::responseText() const {
  const Response& r = response();
  std::string_view body = r.body;
  std::string charset = contentCharset(r.header("Content-Type"));
  // A charset that the header lacks or that is not known is replaced by UTF-8, unless the body
  // opens with the bytes FF FE, the UTF-16 little-endian byte order mark, which selects "unicode".
  if (charset.empty() || !isKnownCharset(charset)) {
    charset = "utf-8";
    if (body.starts_with("\xFF\xFE")) charset = "unicode";
  }
  std::u16string text = decodeText(body, charset);
  // A byte order mark left at the start of the decoded text is removed.
  if (!text.empty() && text.front() == u'\uFEFF') text.erase(0, 1);
  return text;
}

Array XmlHttpRequest::responseBody() const {
  std::vector<Variant> bytes;
  bytes.reserve(response().body.size());
  // Each byte becomes an integer Variant from 0 to 255, in body order.
  for (unsigned char b : response().body) bytes.emplace_back(static_cast<int32_t>(b));
  return Array::vector(std::move(bytes));
}

std::u16string XmlHttpRequest::getResponseHeader(const Variant& name) const {
  return fromUtf8(response().header(toUtf8(rt::CStr(name))));
}

std::u16string XmlHttpRequest::getAllResponseHeaders() const {
  std::string all;
  // Headers come back in the order of the final answer, each as "Name: value" ending in CRLF.
  for (const auto& [name, value] : response().headers) all += name + ": " + value + "\r\n";
  return fromUtf8(all);
}

const MemberDirectory& XmlHttpRequest::members() const {
  // The table is built once and shared by every object of this type.
  static const MemberTable<XmlHttpRequest> table =
      MemberTable<XmlHttpRequest>()
          .method(u"open", {2, 3},
                  [](XmlHttpRequest& x, Args& a) {
                    x.open(a[0], a[1]);
                    return Variant();
                  })
          .method(u"setRequestHeader", 2,
                  [](XmlHttpRequest& x, Args& a) {
                    x.setRequestHeader(a[0], a[1]);
                    return Variant();
                  })
          .method(u"setTimeouts", 4,
                  [](XmlHttpRequest& x, Args& a) {
                    x.setTimeouts(a[0], a[1], a[2], a[3]);
                    return Variant();
                  })
          .method(u"send", {0, 1},
                  [](XmlHttpRequest& x, Args& a) {
                    x.send(a[0]);
                    return Variant();
                  })
          .method(u"abort", 0,
                  [](XmlHttpRequest& x, Args&) {
                    // abort only resets readyState; the kept response stays readable, while
                    // setRequestHeader and send throw until open.
                    x.readyState_ = 0;
                    return Variant();
                  })
          .method(u"getResponseHeader", 1,
                  [](XmlHttpRequest& x, Args& a) { return Variant(x.getResponseHeader(a[0])); })
          .method(u"getAllResponseHeaders", 0,
                  [](XmlHttpRequest& x, Args&) { return Variant(x.getAllResponseHeaders()); })
          .property(u"readyState",
                    [](XmlHttpRequest& x, Args&) { return Variant(x.readyState()); }, nullptr)
          .property(u"status",
                    [](XmlHttpRequest& x, Args&) {
                      // status and statusText throw like the other readers until a send has
                      // completed.
                      return Variant(static_cast<int32_t>(x.response().status));
                    },
                    nullptr)
          .property(u"statusText",
                    [](XmlHttpRequest& x, Args&) {
                      return Variant(fromUtf8(x.response().statusText));
                    },
                    nullptr)
          .property(u"responseText",
                    [](XmlHttpRequest& x, Args&) { return Variant(x.responseText()); }, nullptr)
          .property(u"responseBody",
                    [](XmlHttpRequest& x, Args&) { return Variant(x.responseBody()); }, nullptr);
  return table;
}

}  // namespace http

void registerHttpObjects(ObjectFactory& factory) {
  factory.add(u"Msxml2.ServerXMLHTTP.3.0", [](ScriptingContext& context) {
    // The server ProgID gets an empty jar path, so its requests carry no cookie jar.
    return std::make_shared<http::XmlHttpRequest>(u"Msxml2.ServerXMLHTTP.3.0", context.fetch,
                                                  std::filesystem::path());
  });
  for (std::u16string_view id : {u"MSXML2.XMLHTTP.3.0", u"Microsoft.XMLHTTP"}) {
    const std::u16string progId(id);
    // The other two ProgIDs share the "client" jar below the state folder, so cookies set through
    // one are sent by the other and kept between runs.
    factory.add(progId, [progId](ScriptingContext& context) {
      return std::make_shared<http::XmlHttpRequest>(
          progId, context.fetch, http::cookieJarPath(context.fetch.stateFolder, "client"));
    });
  }
}

}  // namespace vaxor
