/*
 * Wraps the markup filters for untyped page arguments. Each method turns its Variants into text
 * with textArgument, looks filter names up, and returns a Variant. Only Do_DeCodeFilterA uses the
 * frame, to run its work under frame_.guard.
 */
#include "collector/cleaning_filters.h"

#include "frame/frame.h"
#include "host/regexp/argument.h"
#include "host/runtime.h"
#include "markup/html_filters.h"

namespace vaxor::collector {

using regex::textArgument;

Variant CleaningFilters::Do_execRE(const Variant& re, const Variant& rp, const Variant& Content) {
  return Variant(
      markup::replaceIgnoringCase(textArgument(Content), textArgument(re), textArgument(rp)));
}

// The name is upper-cased before lookup, so "script" and "SCRIPT" name the same filter.
Variant CleaningFilters::Do_DeCodeFilter(const Variant& Html, const Variant& filter) {
  const std::optional<markup::HtmlFilter> named =
      markup::htmlFilterNamed(rt::UCase(rt::text(filter)));
  if (!named) return Html;
  return Variant(markup::applyHtmlFilter(textArgument(Html), *named));
}

Variant CleaningFilters::Do_DeCodeFilterA(const Variant& Html, const Variant& filter) {
  Variant result;
  // When the guarded work fails, `result` keeps its default Empty value.
  frame_.guard(u"Do_DeCodeFilterA", [&] {
    const std::vector<markup::HtmlFilter> filters = markup::htmlFiltersInList(rt::CStr(filter));
    // A list naming no known filter returns the input unchanged rather than its text form.
    if (filters.empty()) {
      result = Html;
      return;
    }
    std::u16string text = textArgument(Html);
    // Filters run in list order, each on the output of the one before.
    for (markup::HtmlFilter f : filters) text = markup::applyHtmlFilter(text, f);
    result = Variant(std::move(text));
  });
  return result;
}

Variant CleaningFilters::ContentFilter(Variant& sContent, Variant& sFilterName,
                                       const Variant& sReplace) {
  if (!sContent.isNull()) {
    const std::u16string content = rt::CStr(sContent);
    // Content missing either '<' or '>' is cleared in the caller's variable too, before any filter
    // name is looked at.
    if (content.find(u'<') == std::u16string::npos || content.find(u'>') == std::u16string::npos) {
      sContent = Variant(u"");
    }
  }
  // A Null name gives Empty, even when the content was just cleared.
  if (sFilterName.isNull()) return Variant();
  const std::u16string name = rt::CStr(sFilterName);
  // "ALL" is matched exactly, so "all" falls through to the later cases.
  if (name == u"ALL") {
    return Variant(markup::replaceShortTags(textArgument(sContent), textArgument(sReplace)));
  }
  if (name.empty()) return sContent;
  // For example, "<font>" gives tagName "font", which is written back to the caller. The pattern
  // "<(\/)?font.*?>" then matches both opening and closing font tags.
  if (name.size() >= 2 && name.front() == u'<' && name.back() == u'>') {
    std::u16string tagName = name.substr(1, name.size() - 2);
    sFilterName = Variant(tagName);
    // The name goes into the pattern as the page gave it, as the page's own pattern.
    return Variant(markup::replaceIgnoringCase(
        textArgument(sContent), u"<(\\/)?" + tagName + u".*?>", textArgument(sReplace)));
  }
  // Any other non-empty name, such as "font" without brackets, gives Empty.
  return Variant();
}

}  // namespace vaxor::collector
