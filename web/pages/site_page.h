#pragma once
// What the site's own dynamic pages share: the site database of the visitor's session, the
// settings of the Config row, the function-page frames that publishing wrote below CgiPath (the
// top frame before the page's content, the bottom frame after it) and messages in that frame.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/db/connection.h"
#include "host/local/local_page.h"
#include "web/web_site.h"

namespace vaxor::web {

class SitePage {
 public:
  // Opens the database of the session value "connstr" and reads the Config row. Failures are
  // ScriptError.
  explicit SitePage(LocalPage& page);

  LocalPage& page() { return page_; }
  Request& request() { return page_.request(); }
  db::Connection& site() { return site_; }
  const std::u16string& sitePath() const { return sitePath_; }
  const std::u16string& cgiPath() const { return cgiPath_; }
  const std::u16string& siteName() const { return siteName_; }
  std::string charset() const;

  void write(std::u16string_view text) { page_.response().Write(text); }
  // The top frame of the function pages, or a plain page head when publishing has not written
  // it; `title` heads the content.
  void writeTop(std::u16string_view title);
  void writeBottom();
  // A whole page that says `text` (already markup) under `title`, with a link back.
  void showMessage(std::u16string_view title, std::u16string_view text);

 private:
  std::u16string frame(std::u16string_view file);

  LocalPage& page_;
  db::Connection site_;
  std::u16string sitePath_, cgiPath_, siteName_;
};

// Text as markup: "&", "<", ">", '"' and "'" as entities, so that it can stand in an element or
// a quoted attribute.
std::u16string escapeMarkup(std::u16string_view text);

// A whole number from a request value of digits only (blanks around allowed) within
// [least, most]; nullopt for anything else, huge numbers and signs included.
std::optional<int64_t> wholeNumber(std::u16string_view text, int64_t least, int64_t most);

}  // namespace vaxor::web
