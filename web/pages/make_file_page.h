#pragma once
// MakeFileAndGoto.asp: the page bar of a class list links the list pages beyond the published
// range here (Action=tohtml&CID=class&PageNum=-7.html, or &page=7 from the jump box). The page
// is published through the class publisher's run for that one page and the browser is sent to
// it; a page that exists already is not written again, and requests for the same page at the
// same time write it once.

#include "host/local/local_page.h"

namespace vaxor::web {

// The highest page number the page accepts; the class publisher decides whether the class's
// list has that many pages.
inline constexpr int64_t kMaxListPage = 100000;

void makeFileAndGotoPage(LocalPage& page);

}  // namespace vaxor::web
