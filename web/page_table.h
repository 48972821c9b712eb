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
// A page that answers bytes (a picture) instead of text: it returns them and sets the content
// type on the response; cookies, headers and the session work as for any page.
using BytesPageHandler = std::function<std::string(LocalPage& page)>;

// One entry of the table: a text page or a bytes page.
struct Page {
  PageHandler text;
  BytesPageHandler bytes;
};

class PageTable {
 public:
  // `path` is a web path from the root, "/search.asp". Adding a path twice is a programming
  // error (std::logic_error), so that two issues cannot silently take the same page.
  PageTable& add(std::string_view path, PageHandler handler);
  PageTable& addBytes(std::string_view path, BytesPageHandler handler);
  // The page of a path; for a folder ("/User/"), that of its "index.asp" or "default.asp".
  const Page* find(const RequestPath& path) const;

 private:
  PageTable& addPage(std::string_view path, Page page);

  std::unordered_map<std::string, Page> pages_;  // by lower-cased path
};

}  // namespace vaxor::web
