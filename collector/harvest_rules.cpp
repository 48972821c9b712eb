/*
 * Rewrites collection addresses and texts by rule. Date placeholders such as |Y| or |d-1| become
 * parts of one shifted date. A bracketed range or list in an address gives one page address per
 * index. Replacement rules swap texts, and patterns with the wildcard word go through
 * replaceincdata. Addresses are brought into a canonical form so they can be compared, and
 * hiddenFormValues masks the values in form data. Every function is a stateless transform of its
 * arguments.
 */
#include "collector/harvest_rules.h"

#include <array>
#include <optional>
#include <vector>

#include "collector/wildcards.h"
#include "host/runtime.h"

namespace vaxor::collector {
namespace {

constexpr auto npos = std::u16string_view::npos;
constexpr std::u16string_view kRuleSeparator = u"┊";
constexpr std::u16string_view kWildcardWord = u"[******]";

bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// One date placeholder at `at` ("|" letter [shift] "|"): its letter, shift and length.
struct DatePlaceholder {
  char16_t letter = 0;
  int32_t shift = 0;
  std::size_t length = 0;
};

std::optional<DatePlaceholder> datePlaceholderAt(std::u16string_view s, std::size_t at) {
  constexpr std::u16string_view kLetters = u"YyMmDd";
  // A placeholder needs a "|", one of the letters YyMmDd, and at least one more character after
  // the letter.
  if (at + 2 >= s.size() || s[at] != u'|' || kLetters.find(s[at + 1]) == npos) return {};
  std::size_t i = at + 2;
  const bool negative = i < s.size() && s[i] == u'-';
  if (negative) ++i;
  const std::size_t digits = i;
  int64_t shift = 0;
  while (i < s.size() && isDigit(s[i]) && shift < 100000) shift = shift * 10 + (s[i++] - u'0');
  // A lone "-" with no digits is rejected, while no sign and no digits, as in "|Y|", gives a shift
  // of 0.
  if (i >= s.size() || s[i] != u'|' || (negative && i == digits)) return {};
  // The length runs from the opening bar to the closing bar: "|d-1|" at 0 has length 5 and shift
  // -1.
  return DatePlaceholder{s[at + 1], static_cast<int32_t>(negative ? -shift : shift), i + 1 - at};
}

std::u16string twoDigits(int32_t n) {
  std::u16string s = rt::CStr(Variant(n));
  return s.size() < 2 ? u"0" + s : s;
}

std::u16string datePart(char16_t letter, Date d) {
  switch (letter) {
    case u'Y': return rt::CStr(Variant(rt::Year(d)));
    case u'y': return twoDigits(rt::Year(d) % 100);
    case u'M': return twoDigits(rt::Month(d));
    case u'm': return rt::CStr(Variant(rt::Month(d)));
    case u'D': return twoDigits(rt::Day(d));
    // Only 'd' reaches the default, because datePlaceholderAt accepts only YyMmDd.
    default: return rt::CStr(Variant(rt::Day(d)));
  }
}

std::optional<int64_t> wholeNumber(std::u16string_view s) {
  const std::u16string t = rt::Trim(s);
  // At most nine digits are read, so the value always fits the int32 that pageStep turns it into.
  if (t.empty() || t.size() > 9) return {};
  int64_t n = 0;
  for (char16_t c : t) {
    if (!isDigit(c)) return {};
    n = n * 10 + (c - u'0');
  }
  return n;
}

}  // namespace

std::u16string resolveDatePlaceholders(std::u16string_view address, Date today) {
  std::array<int32_t, 3> shifts{};  // year, month, day
  bool any = false;
  for (std::size_t at = address.find(u'|'); at != npos; at = address.find(u'|', at + 1)) {
    if (const auto p = datePlaceholderAt(address, at)) {
      const std::u16string_view kinds = u"YMD";
      // Clearing bit 0x20 turns a lowercase letter into its uppercase form, so |y| and |Y| share
      // the year slot. A later placeholder of the same kind overwrites the earlier shift.
      shifts[kinds.find(static_cast<char16_t>(p->letter & ~0x20))] = p->shift;
      any = true;
    }
  }
  if (!any) return std::u16string(address);
  // Every placeholder is rendered from one date, shifted by year, then month, then day. So
  // "|Y||M-1|" applies the month shift to the year part too, and the year can go back by one.
  Date d = rt::DateAdd(u"yyyy", shifts[0], today);
  d = rt::DateAdd(u"m", shifts[1], d);
  d = rt::DateAdd(u"d", shifts[2], d);
  std::u16string out;
  out.reserve(address.size());
  for (std::size_t at = 0; at < address.size();) {
    if (const auto p = datePlaceholderAt(address, at)) {
      out += datePart(p->letter, d);
      at += p->length;
    } else {
      out += address[at++];
    }
  }
  return out;
}

PageStep pageStep(std::u16string_view address, int32_t index, int32_t width) {
  PageStep step{std::u16string(address), 0, false};
  const std::size_t open = address.find(u'(');
  const std::size_t close = open == npos ? npos : address.find(u')', open);
  if (close == npos) return step;
  const std::u16string_view inside = address.substr(open + 1, close - open - 1);
  std::u16string item;
  const std::size_t dash = inside.find(u'-');
  const auto first = dash == npos ? std::nullopt : wholeNumber(inside.substr(0, dash));
  const auto last = dash == npos ? std::nullopt : wholeNumber(inside.substr(dash + 1));
  if (first && last) {
    // An index out of range falls back to 0, which gives the last number of the range.
    if (index < 0 || index > *last - *first) index = 0;
    // Pages count down from the last number: for "(1-3)", index 0 gives 3 and index 2 gives 1 with
    // morePages false. With width 2, the item 3 becomes "03".
    const int64_t n = *last - index;
    item = rt::CStr(Variant(static_cast<int32_t>(n)));
    if (width >= 1 && item.size() < static_cast<std::size_t>(width)) {
      item.insert(0, static_cast<std::size_t>(width) - item.size(), u'0');
    }
    step.morePages = n > *first;
  } else if (inside.find(u',') != npos) {
    const std::vector<std::u16string> items = rt::Split(inside, u",");
    const int32_t k = static_cast<int32_t>(items.size());
    if (index < 0 || index > k - 1) index = 0;
    // List items are taken from the end: for "(a,b,c)", index 0 gives c and index 2 gives a, the
    // last one.
    item = items[static_cast<std::size_t>(k - 1 - index)];
    step.morePages = index < k - 1;
  } else {
    // When the brackets hold neither a range nor a list, the address comes back unchanged with
    // next 0 and no more pages.
    return step;
  }
  step.next = step.morePages ? index + 1 : 0;
  step.address = std::u16string(address.substr(0, open)) + item +
                 std::u16string(address.substr(close + 1));
  return step;
}

std::u16string applyReplacementRules(std::u16string_view text, std::u16string_view rules) {
  const std::vector<std::u16string> items = rt::Split(rules, kRuleSeparator);
  std::u16string out(text);
  // Item 0 is skipped, and the items after it are read as old/new pairs. An odd trailing item is
  // ignored: three or four items form one pair, and five form two.
  const std::size_t pairs = items.empty() ? 0 : (items.size() - 1) / 2;
  for (std::size_t pair = 1; pair <= pairs; ++pair) {
    const std::u16string& oldText = items[2 * pair - 1];
    const std::u16string& newText = items[2 * pair];
    if (oldText.find(kWildcardWord) != npos) {
      out = replaceincdata(oldText, newText, out, kWildcardWord);
    } else if (!oldText.empty()) {
      out = rt::Replace(out, oldText, newText);
    }
  }
  return out;
}

std::u16string canonicalAddress(std::u16string_view address) {
  std::u16string_view a = address;
  // The fragment is dropped first, so addresses that differ only after "#" compare equal.
  if (const std::size_t hash = a.find(u'#'); hash != npos) a = a.substr(0, hash);
  const std::size_t scheme = a.find(u"://");
  if (scheme == npos) return std::u16string(a);
  const std::size_t hostStart = scheme + 3;
  std::size_t hostEnd = a.find_first_of(u"/?", hostStart);
  if (hostEnd == npos) hostEnd = a.size();
  const std::u16string schemeText = rt::LCase(a.substr(0, scheme));
  std::u16string host = rt::LCase(a.substr(hostStart, hostEnd - hostStart));
  // Any scheme other than https is treated as having the default port 80.
  const std::u16string_view defaultPort = schemeText == u"https" ? u":443" : u":80";
  if (host.ends_with(defaultPort)) host.resize(host.size() - defaultPort.size());
  std::u16string rest(a.substr(hostEnd));
  if (rest.empty()) rest = u"/";
  return schemeText + u"://" + host + rest;
}

std::u16string hiddenFormValues(std::u16string_view formData) {
  std::u16string out;
  for (const std::u16string& field : rt::Split(formData, u"&")) {
    if (!out.empty()) out += u'&';
    const std::size_t eq = field.find(u'=');
    // A field without "=" is kept whole; otherwise everything after its first "=" is shown as ***,
    // so "a=1&b" becomes "a=***&b".
    out += eq == npos ? field : field.substr(0, eq + 1) + u"***";
  }
  return out;
}

}  // namespace vaxor::collector
