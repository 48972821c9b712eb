#pragma once
// Hand-written scans for the cleaning patterns that a backtracking engine would run in quadratic
// time on unterminated markup (a "<script" or "<a" with no ">" or closing tag after it, a long
// run of letters before no ">"). Each scan finds exactly the matches that its pattern, matched
// with case ignored and replaced globally from left to right, finds with the platform's
// regular-expression engine, and does so in one pass over the text. Letters compare as that
// engine compares them with case ignored, which also pairs "s" with U+017F and "k" with U+212A.

#include <string>
#include <string_view>

namespace vaxor::html_scan {

enum class Scan {
  Tag,              // </?NAME[^>]*>
  OpeningTag,       // <NAME[^>]*>
  ClosingTag,       // </NAME[^>]*>
  XmlTag,           // <\\?xml[^>]*>  (NAME is "xml")
  AnyTag,           // </?[A-Za-z]+[^>]*>
  AnyTagOrQuery,    // </?[\?A-Za-z]+[^>]*>
  NamespaceTag,     // <\/?[a-z]+:[^>]*>
  Comment,          // <!--[^>]*-->
  Element,          // <NAME.*?>(.|\n)*?</NAME>
  ShortTag,         // <.*?>
  ClassAttribute,   // (<[^>]+) class=[^ |^>]*([^>]*>) by "$1" WITH "$2"
  StyleAttribute,   // (<[^>]+) style="[^"]*"([^>]*>) by "$1" WITH "$2"
  LettersBeforeGt,  // [A-Za-z]*>
  DigitsBeforeGt,   // [0-9]*>
};

// Appends to `out` the text with every match of the scan replaced by `with` (for the attribute
// scans: the part between the two groups), and returns true; returns false and appends nothing
// when nothing matches. `name` is the lower-case tag name of the scans that take one.
bool appendScanned(std::u16string& out, std::u16string_view text, Scan scan,
                   std::u16string_view name, std::u16string_view with);

// Whether `c` is the ASCII letter `lower` (given in lower case) or one of its case partners.
bool sameLetterIgnoringCase(char16_t c, char16_t lower);
// Whether `c` is in [A-Za-z] with case ignored.
bool isLetterIgnoringCase(char16_t c);

}  // namespace vaxor::html_scan
