#pragma once
// The table of handler pages: web paths ("/User/Login.asp", ASCII case ignored) and the C++
// function that answers each, as the site's server pages once did. A handler gets the page
// context of its request (the same host objects `vaxor call` builds) and writes its answer
// through Response.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "host/local/local_page.h"
#include "web/request_path.h"

namespace vaxor::web {

using PageHandler = std::function<void(LocalPage& page)>;

class PageTable {
 public:
  // `path` is a web path from the root, "/search.asp". Adding a path twice is a programming
  // error (std::logic_error), so that two issues cannot silently take the same page.
  PageTable& add(std::string_view path, PageHandler handler);
  // The handler of a path; for a folder ("/User/"), that of its "index.asp" or "default.asp".
  const PageHandler* find(const RequestPath& path) const;

 private:
  std::unordered_map<std::string, PageHandler> pages_;  // by lower-cased path
};

}  // namespace vaxor::web
