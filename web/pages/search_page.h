#pragma once
// search.asp: the search box of every published page. Finds the published, undeleted articles
// of a class and its sub-classes (or of all classes) whose chosen field holds the keyword,
// newest first, 20 a page, with the dynamic page bar.
//   search.asp?Field=Title|Content|Author|Editor&Classid=N&keyword=WORDS&page=N

#include "host/local/local_page.h"

namespace vaxor::web {

inline constexpr int kSearchPageSize = 20;
inline constexpr std::size_t kMaxKeywordLength = 50;  // the search box's maxlength

void searchPage(LocalPage& page);

}  // namespace vaxor::web
