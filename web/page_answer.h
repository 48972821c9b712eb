#pragma once
// The HTTP answer of a page that has run: its status, content type, headers, cookies, redirection
// and body, the body encoded in the page's charset.

#include <string>
#include <string_view>

#include "host/page/response.h"
#include "web/http_message.h"

namespace vaxor::web {

// `body` is everything the page wrote; `siteCharset` applies unless the page named its own.
HttpResponse pageAnswer(const Response& response, std::u16string_view body,
                        std::string_view siteCharset);

// A header value from a page: CR, LF and NUL would end the header early and let the rest pass
// for headers of the page's choosing, so they are dropped.
std::string headerText(std::u16string_view text, std::string_view charset);

}  // namespace vaxor::web
