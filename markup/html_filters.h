#pragma once
// The named cleaning filters that strip or reduce HTML markup: the collector applies an
// administrator's list of them to every harvested field, the list renderers strip tags with
// "ALL" before cutting summaries, and the segmentation class cleans its input with them.
// One implementation with two front doors: the component's methods (collector/
// cleaning_filters.h) and the segmentation class, which differs only where FilterOptions says.
//
// Every replacement ignores letter case and replaces all matches from left to right, as the
// platform's regular-expression object does with IgnoreCase and Global set.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor::markup {

enum class HtmlFilter {
  Space,      // SPACE
  Enter,      // ENTER
  Anchor,     // ONC, A
  Remark,     // REMARK
  Span,       // SPAN
  Script,     // SCRIPT
  Iframe,     // IFRAME
  Table,      // TABLE
  Class,      // CLASS
  Style,      // STYLE
  Xml,        // XML
  Namespace,  // NAMESPACE
  Font,       // FONT
  Div,        // DIV
  Marquee,    // MARQUEE
  Paragraph,  // P
  Tbody,      // TBODY
  Br,         // BR
  Sup,        // SUP
  Sub,        // SUB
  Bold,       // B
  Italic,     // I
  Underline,  // U
  Nbsp,       // NBSP
  English,    // ENGLISH
  Number,     // NUMBER
  Object,     // OBJECT
  All,        // ALL
  Content,    // CONTENT
};

struct FilterOptions {
  // The segmentation class's ALL also turns every "<" left after the tags into "&lt;".
  bool escapeRemainingLessThan = false;
};

// The filter of a name as the list gives it after upper-casing ("SCRIPT"), or nullopt.
std::optional<HtmlFilter> htmlFilterNamed(std::u16string_view upperCaseName);
// Every name a filter answers to, in the order of the filter table.
const std::vector<std::u16string_view>& htmlFilterNames();

std::u16string applyHtmlFilter(std::u16string_view html, HtmlFilter filter,
                               const FilterOptions& options = {});

// The filters of a comma-separated list, each entry trimmed of blanks and upper-cased; entries
// that name no filter are left out.
std::vector<HtmlFilter> htmlFiltersInList(std::u16string_view list);
// The text passed through the listed filters from first to last.
std::u16string applyHtmlFilterList(std::u16string_view html, std::u16string_view list,
                                   const FilterOptions& options = {});

// The primitive of the filters (Do_execRE): every match of `pattern`, letter case ignored,
// replaced by `replacement` with its "$" forms. ScriptError 5017 for a malformed pattern.
std::u16string replaceIgnoringCase(std::u16string_view content, std::u16string_view pattern,
                                   std::u16string_view replacement);

// Every "<" with what follows it up to the first ">" on the same line (the pattern <.*?>)
// replaced, as ContentFilter strips all tags.
std::u16string replaceShortTags(std::u16string_view content, std::u16string_view replacement);

}  // namespace vaxor::markup
