#pragma once
// The small pattern and string helpers that SplitWord offers its callers, on untyped values.

#include "host/variant.h"

namespace vaxor::segment {

// preg_match and ereg: whether `strng` holds a match of `patrn`, letter case ignored.
Variant pregMatch(const Variant& patrn, const Variant& strng);
// Every match of `patrn` replaced by `repstr`, letter case ignored.
Variant pregReplace(const Variant& patrn, const Variant& repstr, const Variant& strng);
// Whether the text holds a character other than ASCII letters, digits and @ . % # : / \ & -.
Variant gfCheck(const Variant& strCheck);
// Single quotes doubled, then double quotes; the caller's variable too.
Variant addslashes(Variant& str);
// "" for Null; otherwise double quotes doubled, then single quotes.
Variant SQLSafeStr(const Variant& str);
// A negative 16-bit character code read as unsigned (65536 added); the caller's variable too.
Variant ulng(Variant& lng);

// The SplitWord copies of the cleaning filters: the text argument ends holding the result as
// well, and "ALL" also turns every "<" left after the tags into "&lt;".
Variant execRE(const Variant& re, const Variant& rp, Variant& Content);
Variant deCodeFilter(Variant& Html, const Variant& filter);
// Empty when the text or the list is Null.
Variant deCodeFilterList(Variant& Html, const Variant& filter);

}  // namespace vaxor::segment
