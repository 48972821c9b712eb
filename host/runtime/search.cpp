// Searching text: InStr, InStrRev, Replace and Split. Each is one linear pass over the text.

#include "host/runtime.h"
#include "host/runtime/text_compare.h"
#include "host/script_error.h"

namespace vaxor::rt {
namespace {

// Marks "not found", the value that findText and findLastText return when there is no match.
constexpr auto npos = std::u16string_view::npos;

// -1 means "all"; other negative counts are invalid.
void requireCount(int32_t count) {
  if (count < -1) throw ScriptError(err::InvalidCall);
}

}  // namespace

int32_t InStr(std::u16string_view s, std::u16string_view find) {
  // Searches from the first unit, so InStr("abc", "c") is 3.
  return InStr(1, s, find);
}

int32_t InStr(int32_t start, std::u16string_view s, std::u16string_view find, bool textCompare) {
  if (start < 1) throw ScriptError(err::InvalidCall);
  // start is 1-based and from is a 0-based index, so start 3 gives from 2.
  const auto from = static_cast<std::size_t>(start) - 1;
  // An empty find matches at start itself while start is at most one past the end: in "abc", start
  // 4 gives 4 and start 5 gives 0.
  if (find.empty()) return from <= s.size() ? start : 0;
  // A start beyond the last unit can find nothing, and this check also keeps findText from being
  // handed a from past the text.
  if (from >= s.size()) return 0;
  const std::size_t at = findText(s, find, from, textCompare);
  // Turns the 0-based index back into a 1-based position, so a match at index 2 returns 3.
  return at == npos ? 0 : static_cast<int32_t>(at + 1);
}

int32_t InStrRev(std::u16string_view s, std::u16string_view find, int32_t start, bool textCompare) {
  // -1 means "from the end"; 0 and every other negative start are invalid.
  if (start == 0 || start < -1) throw ScriptError(err::InvalidCall);
  if (start == -1) start = Len(s);
  // A start beyond the text returns 0 instead of being clamped to the length.
  if (static_cast<std::size_t>(start) > s.size()) return 0;
  if (find.empty()) return start;
  // Only the first start units are searched, so a match must end at or before start:
  // InStrRev("abcabc", "bc", 4) looks in "abca" and returns 2.
  const std::size_t at = findLastText(s.substr(0, start), find, textCompare);
  return at == npos ? 0 : static_cast<int32_t>(at + 1);
}

std::u16string Replace(std::u16string_view s, std::u16string_view find, std::u16string_view with,
                       int32_t start, int32_t count, bool textCompare) {
  if (start < 1) throw ScriptError(err::InvalidCall);
  requireCount(count);
  // A start past the end gives empty text, not s.
  if (static_cast<std::size_t>(start) > s.size()) return {};
  // The result begins at start: text before it is dropped, not copied through.
  const std::u16string_view rest = s.substr(start - 1);
  // An empty find or a count of 0 returns that tail unchanged.
  if (find.empty() || count == 0) return std::u16string(rest);

  std::u16string out;
  out.reserve(rest.size());
  std::size_t from = 0;
  for (int32_t done = 0; count == -1 || done < count; ++done) {
    const std::size_t at = findText(rest, find, from, textCompare);
    if (at == npos) break;
    out.append(rest.substr(from, at - from));
    out.append(with);
    // Searching resumes after the replaced match, so matches never overlap and inserted text is
    // never searched again: "aaa" with "aa" replaced by "b" gives "ba".
    from = at + find.size();
  }
  out.append(rest.substr(from));
  return out;
}

std::vector<std::u16string> Split(std::u16string_view s, std::u16string_view delimiter,
                                  int32_t count, bool textCompare) {
  requireCount(count);
  std::vector<std::u16string> parts;
  // Empty text gives no parts at all, not one empty part.
  if (s.empty() || count == 0) return parts;
  if (delimiter.empty()) {
    parts.emplace_back(s);
    return parts;
  }
  std::size_t from = 0;
  // Splitting stops while one slot remains, so the last part keeps the rest: "a,b,c" on "," with
  // count 2 gives "a" and "b,c".
  while (count == -1 || static_cast<int32_t>(parts.size()) + 1 < count) {
    const std::size_t at = findText(s, delimiter, from, textCompare);
    if (at == npos) break;
    parts.emplace_back(s.substr(from, at - from));
    from = at + delimiter.size();
  }
  // The text after the last delimiter is always added, so "a," gives "a" and "".
  parts.emplace_back(s.substr(from));
  return parts;
}

namespace variant_forms {

Variant Replace(const Variant& s, const Variant& find, const Variant& with) {
  // Unlike the other text functions, Replace refuses Null outright.
  for (const Variant* v : {&s, &find, &with}) {
    if (v->isNull()) throw ScriptError(err::InvalidUseOfNull);
  }
  // A String is viewed where it lies; any other value is converted into the caller's buffer, which
  // must outlive the view, as a, b and c do until Replace returns.
  auto view = [](const Variant& v, std::u16string& converted) -> std::u16string_view {
    if (v.isString()) return v.str();
    converted = CStr(v);
    return converted;
  };
  std::u16string a, b, c;
  return Variant(rt::Replace(view(s, a), view(find, b), view(with, c)));
}

}  // namespace variant_forms

}  // namespace vaxor::rt
