/*
 * Splits a keyword list at each "," or "|" and keeps the non-empty pieces in order. Mixed
 * separators also work.
 */
#include "frame/keyword_list.h"

namespace vaxor::frame {

std::vector<std::u16string> keywordsOf(std::u16string_view list) {
  std::vector<std::u16string> keywords;
  std::size_t start = 0;
  // Testing with <= lets the piece after the last separator be taken; end + 1 then passes the size
  // and the loop ends.
  while (start <= list.size()) {
    std::size_t end = list.find_first_of(u",|", start);
    if (end == std::u16string_view::npos) end = list.size();
    if (end > start) keywords.emplace_back(list.substr(start, end - start));
    start = end + 1;
  }
  return keywords;
}

}  // namespace vaxor::frame
