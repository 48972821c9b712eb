#pragma once
// Fetching remote pages and files for the collector, as the component's pages call it: the
// addresses written back with their query encoded, the Referer rules, the two kinds of request
// object (the server-side one without cookies, the client-side one with the cookie jar of the
// harvest project at work), and silence on failure. Refusals by the site's fetch rules are noted
// in the event log as information, so that an operator can tell them from a failing site.

#include <optional>
#include <string>
#include <string_view>

#include "host/http/client.h"
#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::collector {

class RemoteFetch {
 public:
  explicit RemoteFetch(frame::Frame& frame) : frame_(frame) {}

  // The page decoded with `CharType` and its line breaks normalised; Empty when it could not be
  // fetched or decoded. `url` comes back with its query encoded.
  Variant getHTTPPage(Variant& url, const Variant& CharType);
  // The same through the client-side object with the cookie jar, without the line-break
  // normalisation.
  Variant getHTTPPages(Variant& url, const Variant& CharType);
  static Variant filtrate(const Variant& Html);

  // The byte fetch of the picture saver: the whole body, or nullopt.
  std::optional<std::string> fetchBytes(std::u16string_view url);
  // Client-side fetches and logins use the cookie jar of this harvest project from now on
  // (before any is named: the site's shared client jar).
  void useProjectCookies(int32_t cinfoId);
  // Posts form data, encoded in `charset`, to a login address through the client-side object,
  // with "Content-Type: application/x-www-form-urlencoded"; the answer's cookies go into the
  // jar. True when an answer arrived.
  bool postForm(std::u16string_view url, std::u16string_view formData,
                std::u16string_view charset);

  // The last request's outcome, for callers that report why a page gave nothing.
  const http::Response& lastResponse() const { return last_; }

 private:
  enum class Kind { ServerPage, ClientPage, Bytes };
  Variant fetchPage(Variant& url, const Variant& CharType, Kind kind);
  bool send(http::Request request);
  std::filesystem::path clientJar() const;

  frame::Frame& frame_;
  std::string jarName_ = "client";
  http::Response last_;
};

}  // namespace vaxor::collector
