#pragma once
// Cutting page text by plain begin and end markers, escaping markers for regular expressions,
// and making the links of a page absolute.

#include <optional>
#include <string>
#include <string_view>

namespace vaxor::collector {

// The messages of the two guide cuts.
inline constexpr std::u16string_view kNoMarkersSet = u"没有设置过滤字段";
inline constexpr std::u16string_view kNothingFound = u"没有找到过滤的内容";

// The region from the first `begin` up to the `end` found from one character after the begin
// marker's start, every `begin` removed from it; nullopt when either is not found.
std::optional<std::u16string> listRange(std::u16string_view html, std::u16string_view begin,
                                        std::u16string_view end);
// The text between the first `begin` and the first `end` after it, both excluded.
std::optional<std::u16string> valueBetween(std::u16string_view html, std::u16string_view begin,
                                           std::u16string_view end);

// The first region from `begin` up to the `end` found from one character after the begin
// marker's start, every `begin` removed from it; or one of the two messages.
std::u16string guideListRange(std::u16string_view html, std::u16string_view begin,
                              std::u16string_view end);
// Every region from `begin` up to the `end` found after the whole begin marker, each with every
// `begin` removed and followed by CR LF; or one of the two messages.
std::u16string guideFilter(std::u16string_view html, std::u16string_view begin,
                           std::u16string_view end);
// `content` without the block from the first `str1` through the end of the first `str2`, when
// that `str2` lies after the `str1` (or `str1` is absent); else unchanged.
std::u16string removeBlock(std::u16string_view str1, std::u16string_view str2,
                           std::u16string_view content);
// A backslash before each of \ $ ( ) * + . [ ? ^ { |.
std::u16string expressionSafe(std::u16string_view text);

// The page base of an absolute address: the site head (scheme and host) and the page folder
// (from the first "/" after the host through the last "/").
struct PageBase {
  std::u16string head;
  std::u16string folder;
};
PageBase pageBaseOf(std::u16string_view address);
// The absolute address of link `str` found on a page with that base. Only a link starting with
// "http://" (exact case) counts as absolute.
std::u16string absoluteLink(std::u16string_view str, std::u16string_view folder,
                            std::u16string_view head);

}  // namespace vaxor::collector
