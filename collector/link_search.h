#pragma once
// Finding the article links of a list page between a project's link markers: plain markers
// around each address, or a link template with labels that also gives the title, date and
// picture of each link.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "collector/markers.h"

namespace vaxor::collector {

struct FoundLink {
  std::u16string address;  // absolute, trimmed, as found
  std::u16string title, date, pic;
};

// The links of `page` between `begin` and `end`, from the last match to the first, at most
// `limit` of them when `limit` is above 0. Letter case is ignored in finding the markers.
std::vector<FoundLink> findLinks(std::u16string_view page, std::u16string_view begin,
                                 std::u16string_view end, const PageBase& base, int32_t limit);

}  // namespace vaxor::collector
