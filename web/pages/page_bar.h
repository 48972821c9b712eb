#pragma once
// The page bar of a dynamic list, drawn by the component's page navigation (display type 1:
// links to `address` + "&page=" + number, totals and the jump box), written to the response.

#include <cstdint>
#include <string_view>

#include "host/local/local_page.h"

namespace vaxor::web {

// `address` already ends in a query string.
void writeDynamicPageBar(LocalPage& page, std::u16string_view address, int64_t current,
                         int64_t total, int64_t perPage, std::u16string_view unit);

}  // namespace vaxor::web
