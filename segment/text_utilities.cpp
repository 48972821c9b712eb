/*
 * Wraps the runtime's regex and HTML filters for untyped script values. Each argument becomes text
 * through textArgument. Patterns are compiled anew on every call, with case ignored and every
 * match replaced. Functions taking a Variant& store their result in the caller's variable and also
 * return it.
 */
#include "segment/text_utilities.h"

#include "markup/html_filters.h"
#include "host/regexp/argument.h"
#include "host/regexp/regexp.h"
#include "host/runtime.h"

namespace vaxor::segment {
namespace {

using regex::textArgument;
using markup::applyHtmlFilter;
using markup::applyHtmlFilterList;
using markup::FilterOptions;
using markup::HtmlFilter;
using markup::htmlFilterNamed;
using markup::htmlFiltersInList;
using markup::replaceIgnoringCase;

// With global set, pregReplace replaces every match instead of only the first.
constexpr regex::Flags kIgnoringCase{.ignoreCase = true, .global = true};
constexpr FilterOptions kSplitWordFilters{.escapeRemainingLessThan = true};

}  // namespace

Variant pregMatch(const Variant& patrn, const Variant& strng) {
  return Variant(regex::compile(textArgument(patrn), kIgnoringCase)->test(textArgument(strng)));
}

Variant pregReplace(const Variant& patrn, const Variant& repstr, const Variant& strng) {
  return Variant(regex::compile(textArgument(patrn), kIgnoringCase)
                     ->replace(textArgument(strng), textArgument(repstr)));
}

// Compiled without flags, so case matters, but the class already lists both cases of each letter.
// A single backslash is in the set.
Variant gfCheck(const Variant& strCheck) {
  return Variant(regex::compile(u"[^0-9a-zA-Z@.%#:/\\\\&-]", regex::Flags{})
                     ->test(textArgument(strCheck)));
}

// Each quote becomes two. For example, it's becomes it''s, and "a" becomes ""a"".
Variant addslashes(Variant& str) {
  str = rt::Replace(rt::Replace(str, Variant(u"'"), Variant(u"''")), Variant(u"\""),
                    Variant(u"\"\""));
  return str;
}

Variant SQLSafeStr(const Variant& str) {
  // Null is checked before Replace is called, so the result for Null is always "".
  if (str.isNull()) return Variant(u"");
  return rt::Replace(rt::Replace(str, Variant(u"\""), Variant(u"\"\"")), Variant(u"'"),
                     Variant(u"''"));
}

// Non-negative values come back unchanged. An Integer -1 becomes 65535, worked out in 64 bits. Any
// other type goes through CDbl, so "-1.5" becomes the double 65534.5.
Variant ulng(Variant& lng) {
  if (rt::CDbl(lng) < 0) {
    if (lng.type() == VarType::Integer) {
      lng = Variant::number(int64_t{lng.integer()} + 65536);
    } else {
      lng = Variant(rt::CDbl(lng) + 65536);
    }
  }
  return lng;
}

Variant execRE(const Variant& re, const Variant& rp, Variant& Content) {
  Content = Variant(replaceIgnoringCase(textArgument(Content), textArgument(re), textArgument(rp)));
  return Content;
}

Variant deCodeFilter(Variant& Html, const Variant& filter) {
  // The name is uppercased, so "all" and "ALL" choose the same filter. An unknown name returns
  // Html unchanged and does not write it back.
  const std::optional<HtmlFilter> named = htmlFilterNamed(rt::UCase(rt::text(filter)));
  if (!named) return Html;
  Html = Variant(applyHtmlFilter(textArgument(Html), *named, kSplitWordFilters));
  return Html;
}

Variant deCodeFilterList(Variant& Html, const Variant& filter) {
  if (Html.isNull() || filter.isNull()) return Variant();
  // A list that names no known filter returns Html unchanged.
  if (htmlFiltersInList(rt::CStr(filter)).empty()) return Html;
  Html = Variant(applyHtmlFilterList(textArgument(Html), rt::CStr(filter), kSplitWordFilters));
  return Html;
}

}  // namespace vaxor::segment
