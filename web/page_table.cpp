/*
 * Builds and searches the table of handler pages. add and addBytes wrap a handler in a Page and
 * pass it to addPage, which parses the path as UTF-8 and keys the entry by its lower-cased text.
 * find looks a request path up by the same key; for a folder it tries the folder's index.asp first
 * and then its default.asp.
 */
#include "web/page_table.h"

#include <stdexcept>

#include "web/ascii.h"

namespace vaxor::web {

PageTable& PageTable::add(std::string_view path, PageHandler handler) {
  return addPage(path, Page{.text = std::move(handler), .bytes = {}});
}

PageTable& PageTable::addBytes(std::string_view path, BytesPageHandler handler) {
  return addPage(path, Page{.text = {}, .bytes = std::move(handler)});
}

PageTable& PageTable::addPage(std::string_view path, Page page) {
  auto parsed = parseRequestPath(path, "utf-8");
  // Both a path that fails to parse and one that parses to no segments are refused, so only page
  // paths become keys.
  if (!parsed || parsed->segments.empty()) {
    throw std::logic_error("not a page path: " + std::string(path));
  }
  if (!pages_.emplace(lowerAscii(parsed->text()), std::move(page)).second) {
    throw std::logic_error("the page " + std::string(path) + " is in the table twice");
  }
  return *this;
}

const Page* PageTable::find(const RequestPath& path) const {
  if (pages_.empty()) return nullptr;
  std::string key = lowerAscii(path.text());
  if (!path.trailingSlash) {
    auto it = pages_.find(key);
    return it == pages_.end() ? nullptr : &it->second;
  }
  if (key.back() != '/') key += '/';
  for (const char* document : {"index.asp", "default.asp"}) {
    auto it = pages_.find(key + document);
    if (it != pages_.end()) return &it->second;
  }
  return nullptr;
}

}  // namespace vaxor::web
