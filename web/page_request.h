#pragma once
// The page's Request built from an HTTP request: query string, form (url-encoded or multipart),
// cookies and server variables, all decoded in the site's charset.

#include <string>
#include <vector>

#include "host/page/request.h"
#include "web/http_message.h"
#include "web/request_path.h"

namespace vaxor::web {

struct PageRequestSettings {
  std::string charset = "gb2312";
  // Peers whose X-Forwarded-Proto is believed (the reverse proxy in front); from anybody else
  // the header could make a plain request pass for HTTPS.
  std::vector<std::string> trustedProxies = {"127.0.0.1", "::1"};
};

// Whether the request reached the site over HTTPS (directly, or as a trusted proxy says).
bool isHttps(const HttpRequest& request, const PageRequestSettings& settings);

void fillPageRequest(const HttpRequest& http, const RequestPath& path,
                     const PageRequestSettings& settings, Request& into);

}  // namespace vaxor::web
