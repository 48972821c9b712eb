#pragma once
// The string helpers of the component on plain text, for the renderers' hot paths and for the
// page-facing methods (frame/text_helpers_methods.h), which add the argument conversions, the
// written-back values and the failure labels.
//
// Widths are display widths: a character that code page 936 stores in two bytes counts 2, every
// other character 1 (host/encoding.h). Failures are ScriptErrors with the runtime's numbers.

#include <cstdint>
#include <string>
#include <string_view>

#include "host/variant.h"

namespace vaxor::frame {

// The four entities of titles: "&nbsp;", "&quot;", "&gt;" and "&lt;" become the characters they
// stand for; "&amp;" and every other entity stay.
std::u16string decodeTitleEntities(std::u16string_view title);
// The reverse, appended to `out`: space, double quote, ">" and "<" become those entities.
void appendTitleEncoded(std::u16string& out, std::u16string_view title);
std::u16string encodeTitleEntities(std::u16string_view title);

// Where a text walked from its start is cut: the index of the first character at which the
// running width exceeds `limit`, or npos when the whole text stays within it.
std::size_t cutPosition(std::u16string_view text, int64_t limit);
// A decoded title cut at `limit` (the width minus the suffix's length) and encoded, suffix
// included.
std::u16string cutAndEncodeTitle(std::u16string_view decoded, int64_t limit,
                                 std::u16string_view suffix);

// Zolf_gotTopic: the title decoded, cut as soon as its width passes `width` minus the number of
// characters of `suffix` (the suffix then follows the kept characters), and encoded again,
// suffix included. "" for an empty title.
std::u16string gotTopic(std::u16string_view title, int64_t width, std::u16string_view suffix);
// The same cut without decoding or encoding (Zolf_gotSummary).
std::u16string gotSummary(std::u16string_view summary, int64_t width, std::u16string_view suffix);
// Zolf_GotTopic_vaxor on a decoded title whose length is not below the line width: the
// characters in lines that end, with a carriage return, each time the running width reaches a
// multiple of `lineWidth`; every line encoded. ScriptError 11 when `lineWidth` is 0.
std::u16string wrapTitleLines(std::u16string_view decoded, int32_t lineWidth);
// The whole of Zolf_GotTopic_vaxor: decoded, and returned as it is when it has fewer characters
// than `lineWidth`, else wrapped.
std::u16string gotTopicLines(std::u16string_view title, int32_t lineWidth);

// Zolf_Format_Time: in `pattern`, each "y" becomes the year, "m" the month, "d" the day, "h" the
// hour, "t" the minute and "s" the second, all but the year with two digits.
std::u16string formatTime(Date date, std::u16string_view pattern);

// Escaping of harvested text for storage (checkStr, checkcStr) and its undoing for display.
std::u16string checkStr(std::u16string_view s);
std::u16string checkcStr(std::u16string_view s);
std::u16string showStr(std::u16string_view s);

// The query-string separator a caller needs to append one more name=value pair.
std::u16string joinChar(std::u16string_view url);
// Without apostrophes, "*", "?", "(", ")", "<" and ".".
std::u16string replaceBadChar(std::u16string_view s);
// Template text made safe inside a text area of an editing form.
std::u16string replaceLayout(std::u16string_view s);
bool isValidEmail(std::u16string_view email);

// Tags replaced by a space each, the way the component strips markup from its own texts.
std::u16string nohtml(std::u16string_view html);

}  // namespace vaxor::frame
