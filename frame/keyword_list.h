#pragma once
// The keywords of an article's keyword list, whether the publisher joined them by commas
// (",a,b,") or the collector by bars ("|a|b|"); empty elements name no keyword.

#include <string>
#include <string_view>
#include <vector>

namespace vaxor::frame {

std::vector<std::u16string> keywordsOf(std::u16string_view list);

}  // namespace vaxor::frame
