#pragma once
// The response of the current page: the body, cookies, redirection and the end of the page.

#include <optional>
#include <string>
#include <string_view>

#include "host/dispatch.h"
#include "host/page/keyed_values.h"

namespace vaxor {

// Where flushed text goes: a buffer, a terminal, a socket. Owned by the host.
class ResponseSink {
 public:
  virtual ~ResponseSink() = default;
  virtual void write(std::u16string_view text) = 0;
  virtual void flush() {}
  // False once the client has gone away.
  virtual bool connected() const { return true; }
};

// What an HTTP host sends before the body. The command line has no use for it.
struct ResponseHead {
  std::u16string status = u"200 OK";
  std::u16string contentType = u"text/html";
  std::u16string charset;  // empty: the site's
  std::vector<std::pair<std::u16string, std::u16string>> headers;  // Response.AddHeader
};

// A response cookie: a value or keys, an optional expiry date, and the attributes that keep a
// login cookie from scripts (HttpOnly), from other sites' requests (SameSite) and off plain
// connections (Secure).
struct ResponseCookie {
  std::u16string value;
  KeyedValues keys;
  std::optional<Date> expires;
  bool httpOnly = false;
  bool secure = false;
  std::u16string sameSite;  // "Lax", "Strict", or "" for none
};

class Response : public Dispatch {
 public:
  explicit Response(ResponseSink& sink) : sink_(sink) {}

  // Appends text to the buffer; it reaches the sink at Flush or at the end of the page. An
  // unbuffered response (Buffer = False) passes it on at once.
  void Write(std::u16string_view text) {
    if (buffered_) {
      buffer_.append(text);
    } else {
      sink_.write(text);
    }
  }
  bool buffered() const { return buffered_; }
  void setBuffered(bool buffered);
  void Flush();
  // Drops what is buffered and not yet flushed.
  void Clear() { buffer_.clear(); }
  // Stops the whole page: throws PageEnded, which only the host catches.
  [[noreturn]] void End();
  // Clears the buffer, records the address and ends the page.
  [[noreturn]] void Redirect(std::u16string_view url);
  bool IsClientConnected() const { return sink_.connected(); }
  ResponseCookie& cookie(std::u16string_view name);
  ResponseHead& head() { return head_; }
  const ResponseHead& head() const { return head_; }

  // For the host, at the end of the page: flushes what is left.
  void finish() { Flush(); }
  const std::optional<std::u16string>& redirectUrl() const { return redirect_; }
  bool ended() const { return ended_; }
  const std::vector<std::pair<std::u16string, ResponseCookie>>& cookies() const {
    return cookies_;
  }

  std::u16string_view progId() const override { return u"Response"; }
  const MemberDirectory& members() const override;

 private:
  ResponseSink& sink_;
  std::u16string buffer_;
  bool buffered_ = true;
  std::optional<std::u16string> redirect_;
  bool ended_ = false;
  std::vector<std::pair<std::u16string, ResponseCookie>> cookies_;
  ResponseHead head_;
};

}  // namespace vaxor
