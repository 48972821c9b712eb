/*
 * Response holds page output in buffer_ until Flush hands it to the sink, or it writes straight
 * through when unbuffered. End and Redirect mark the page ended and throw PageEnded to the host.
 * End flushes first, while Redirect drops the buffer so only the recorded address remains. members
 * maps script names onto these methods and onto head_, which the host reads before the body.
 */
#include "host/page/response.h"

#include "host/runtime.h"

namespace vaxor {

// The sink's flush runs even when nothing is buffered, so Flush on an unbuffered response still
// pushes the sink.
void Response::Flush() {
  if (!buffer_.empty()) {
    sink_.write(buffer_);
    buffer_.clear();
  }
  sink_.flush();
}

void Response::setBuffered(bool buffered) {
  // Text buffered so far is flushed before the flag changes, so it reaches the sink ahead of
  // anything written directly afterwards.
  if (!buffered) Flush();
  buffered_ = buffered;
}

void Response::End() {
  ended_ = true;
  // The flush comes before the throw, so buffered text is not lost when the page stops.
  Flush();
  throw PageEnded{};
}

void Response::Redirect(std::u16string_view url) {
  // Only unflushed text is dropped; anything already passed to the sink stays sent.
  buffer_.clear();
  redirect_ = std::u16string(url);
  ended_ = true;
  throw PageEnded{};
}

ResponseCookie& Response::cookie(std::u16string_view name) {
  // Names compare through asciiLower, so repeated Response.Cookies("x") calls, whatever their
  // case, return the same entry.
  for (auto& [n, c] : cookies_) {
    if (asciiLower(n) == asciiLower(name)) return c;
  }
  return cookies_.emplace_back(std::u16string(name), ResponseCookie{}).second;
}

const MemberDirectory& Response::members() const {
  static const MemberTable<Response> table =
      MemberTable<Response>()
          .method(u"Write", 1,
                  [](Response& r, Args& a) {
                    r.Write(rt::text(a[0]));
                    return Variant();
                  })
          .method(u"Flush", 0,
                  [](Response& r, Args&) {
                    r.Flush();
                    return Variant();
                  })
          .method(u"Clear", 0,
                  [](Response& r, Args&) {
                    r.Clear();
                    return Variant();
                  })
          .method(u"End", 0, [](Response& r, Args&) -> Variant { r.End(); })
          .method(u"Redirect", 1,
                  [](Response& r, Args& a) -> Variant { r.Redirect(rt::text(a[0])); })
          .property(
              u"Buffer", [](Response& r, Args&) { return Variant(r.buffered()); },
              [](Response& r, Args& a) {
                // The new value goes through CBool; setting False flushes the pending buffer
                // first.
                r.setBuffered(rt::CBool(a.newValue()));
                return Variant();
              })
          .property(
              u"Status", [](Response& r, Args&) { return Variant(r.head().status); },
              [](Response& r, Args& a) {
                // Any text is accepted, for example "404 Not Found"; it is stored as given.
                r.head().status = rt::text(a.newValue());
                return Variant();
              })
          .property(
              u"ContentType", [](Response& r, Args&) { return Variant(r.head().contentType); },
              [](Response& r, Args& a) {
                r.head().contentType = rt::text(a.newValue());
                return Variant();
              })
          .property(
              u"Charset", [](Response& r, Args&) { return Variant(r.head().charset); },
              [](Response& r, Args& a) {
                r.head().charset = rt::text(a.newValue());
                return Variant();
              })
          .method(u"AddHeader", 2,
                  [](Response& r, Args& a) {
                    // Each call appends a pair, so repeated names are kept in call order.
                    r.head().headers.emplace_back(rt::text(a[0]), rt::text(a[1]));
                    return Variant();
                  })
          .property(
              u"IsClientConnected",
              [](Response& r, Args&) { return Variant(r.IsClientConnected()); }, nullptr);
  return table;
}

}  // namespace vaxor
