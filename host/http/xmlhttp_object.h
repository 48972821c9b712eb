#pragma once
// The request objects that pages create by name: "Msxml2.ServerXMLHTTP.3.0" (no cookies kept)
// and the client-side "MSXML2.XMLHTTP.3.0" and "Microsoft.XMLHTTP", which keep the cookies of
// the site's client jar between requests as a browser would. All of them are synchronous and go
// through the one HTTP client with the site's fetch policy; a transport failure raises, as the
// platform objects did.

#include <filesystem>
#include <optional>
#include <string>

#include "host/dispatch.h"
#include "host/http/client.h"

namespace vaxor {

class ObjectFactory;

namespace http {

class XmlHttpRequest final : public Dispatch {
 public:
  XmlHttpRequest(std::u16string progId, FetchPolicy policy, std::filesystem::path cookieJar)
      : progId_(std::move(progId)), client_(std::move(policy)), cookieJar_(std::move(cookieJar)) {}

  void open(const Variant& method, const Variant& url);
  void setRequestHeader(const Variant& name, const Variant& value);
  void setTimeouts(const Variant& resolve, const Variant& connect, const Variant& send,
                   const Variant& receive);
  // A text body goes as UTF-8. ScriptError (HostFailure) naming the reason when no whole answer
  // arrives.
  void send(const Variant& body);
  int32_t readyState() const { return readyState_; }
  // The body decoded by the charset of Content-Type, else by its byte-order mark, else as UTF-8.
  std::u16string responseText() const;
  Array responseBody() const;
  std::u16string getResponseHeader(const Variant& name) const;
  std::u16string getAllResponseHeaders() const;
  const Response& response() const;

  std::u16string_view progId() const override { return progId_; }
  const MemberDirectory& members() const override;

 private:
  std::u16string progId_;
  Client client_;
  std::filesystem::path cookieJar_;
  Request request_;
  std::optional<Response> response_;
  int32_t readyState_ = 0;
};

}  // namespace http

void registerHttpObjects(ObjectFactory& factory);

}  // namespace vaxor
