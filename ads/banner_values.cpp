/*
 * Turns the stored codes of a banner record into display words, formats its dates and works out
 * its cost. Every code goes through codeOf, so Null never matches a code while other values are
 * compared as numbers. wordOf serves the three four-word tables; whichdist and getcost test
 * codeOf's result directly.
 */
#include "ads/banner_values.h"

#include <array>
#include <optional>
#include <string_view>

#include "host/runtime.h"

namespace vaxor::ads {
namespace {

// The code as a number; nullopt for Null, which equals nothing.
std::optional<double> codeOf(const Variant& code) {
  if (code.isNull()) return std::nullopt;
  return rt::CDbl(code);
}

// The word of codes 0 to 3, or "" for any other code.
Variant wordOf(const Variant& code, const std::array<std::u16string_view, 4>& words) {
  const std::optional<double> n = codeOf(code);
  for (std::size_t i = 0; i < words.size(); ++i) {
    // A code that is not a whole number from 0 to 3, such as 1.5 or 7, matches no index and falls
    // through to "".
    if (n && *n == static_cast<double>(i)) return Variant(words[i]);
  }
  return Variant(u"");
}

std::u16string twoDigits(int32_t n) {
  const std::u16string digits = rt::CStr(Variant(n));
  // Only values below 10 are padded: 5 gives "05" and 12 stays "12".
  return n < 10 ? u"0" + digits : digits;
}

}  // namespace

Variant whichstatus(const Variant& status) {
  return wordOf(status, {u"默认", u"有效", u"暂停", u"无效"});
}

Variant whichgraph(const Variant& x) {
  return wordOf(x, {u"显示 / 点击", u"显示", u"点击", u"点击率"});
}

Variant whichpayment(const Variant& ptype) {
  return wordOf(ptype, {u"无", u"每显示", u"每点击", u"统一费用"});
}

Variant whichdist(const Variant& x) {
  const std::optional<double> n = codeOf(x);
  // Null also gives "显示", because an empty optional fails the test.
  return Variant(n && *n == 1 ? u"点击" : u"显示");
}

Variant revertdate(const Variant& thisdate) {
  const Date date = rt::CDate(thisdate);
  // The year is written as CStr gives it, without padding.
  return Variant(rt::CStr(Variant(rt::Year(date))) + u"-" + twoDigits(rt::Month(date)) + u"-" +
                 twoDigits(rt::Day(date)));
}

Variant getcost(const Variant& paymenttype, const Variant& cost, Variant& impressions,
                const Variant& hits, const Variant& clicks) {
  const double shown = rt::CDbl(impressions);
  // The numeric impressions are written back before the type is checked, so the caller gets them
  // even when the result is Empty.
  impressions = Variant(shown);
  const std::optional<double> type = codeOf(paymenttype);
  if (!type) return Variant();
  if (*type == 0) return Variant(0);
  if (*type == 3) return cost;
  if (*type != 1 && *type != 2) return Variant();
  // Example: type 1, cost 0.5 and 200 impressions give 100.
  if (shown > 0) return Variant(rt::CDbl(cost) * shown);
  // With no impressions, type 1 multiplies by hits and type 2 by clicks: type 2, cost 2 and 30
  // clicks give 60.
  if (shown == 0) return Variant(rt::CDbl(cost) * rt::CDbl(*type == 1 ? hits : clicks));
  return Variant();
}

}  // namespace vaxor::ads
