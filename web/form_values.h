#pragma once
// The values a browser sends, decoded in the site's charset (code page 936 for a gb2312 site, as
// browsers send for such pages): query strings, url-encoded forms and cookies; and the cookies a
// page sets, encoded the same way.

#include <string>
#include <string_view>

#include "host/page/keyed_values.h"
#include "host/page/request.h"
#include "host/page/response.h"

namespace vaxor::web {

// "a=1&b=%D6%D0+x": "+" is a space, "%XX" a byte, and the bytes are text of `charset`; "%u4E2D"
// (script's escape()) is that UTF-16 code unit. A name given more than once keeps its values
// joined by ", ", as the legacy host gave them.
void decodeUrlEncoded(std::string_view text, std::string_view charset, KeyedValues& into);
// The Cookie header. A value holding "=" is a cookie with keys ("UserID=5&ukUserName=...").
void decodeCookies(std::string_view header, std::string_view charset, Request& into);
// The Set-Cookie value of a page's cookie: keys joined with "&", everything percent-encoded in
// `charset`, Path=/, the expiry date when one was set, and HttpOnly, SameSite and Secure as the
// cookie asks.
std::string setCookieValue(std::u16string_view name, const ResponseCookie& cookie,
                           std::string_view charset);

}  // namespace vaxor::web
