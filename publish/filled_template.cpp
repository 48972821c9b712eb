/*
 * Splits a page once at every occurrence of a placeholder into views of the page text, then builds
 * each filled page by joining those pieces with the value.
 */
#include "publish/filled_template.h"

namespace vaxor::publish {

FilledTemplate::FilledTemplate(std::u16string_view page, std::u16string_view placeholder) {
  std::size_t from = 0;
  for (std::size_t at = page.find(placeholder); at != std::u16string_view::npos;
       at = page.find(placeholder, from)) {
    pieces_.push_back(page.substr(from, at - from));
    from = at + placeholder.size();
  }
  // n occurrences give n+1 pieces: "a[X]b[X]" split at "[X]" gives "a", "b" and "".
  pieces_.push_back(page.substr(from));
  for (auto piece : pieces_) fixedSize_ += piece.size();
}

std::u16string FilledTemplate::with(std::u16string_view value) const {
  std::u16string page;
  // The reserve is the exact final length: the fixed text plus one value for each gap between
  // pieces.
  page.reserve(fixedSize_ + value.size() * (pieces_.size() - 1));
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    if (i > 0) page += value;
    page += pieces_[i];
  }
  return page;
}

}  // namespace vaxor::publish
