/*
 * Finds the links of a page with a regular expression built from the begin and end markers, and
 * turns each match into an absolute address. When the begin marker holds a label, the markers
 * together form a link template whose table also gives each link's title, date and picture.
 */
#include "collector/link_search.h"

#include <optional>

#include "collector/link_records.h"
#include "host/regexp/regexp.h"
#include "host/runtime.h"

namespace vaxor::collector {
namespace {

std::vector<std::u16string> linkLabels() { return {kLinkLabels.begin(), kLinkLabels.end()}; }

std::size_t firstLabel(std::u16string_view marker) {
  std::size_t first = std::u16string_view::npos;
  for (std::u16string_view label : kLinkLabels) first = std::min(first, marker.find(label));
  return first;
}

}  // namespace

std::vector<FoundLink> findLinks(std::u16string_view page, std::u16string_view begin,
                                 std::u16string_view end, const PageBase& base, int32_t limit) {
  const std::size_t label = firstLabel(begin);
  std::optional<Array> table;
  if (label != std::u16string_view::npos) {
    table = expressionTable(std::u16string(begin) + std::u16string(end), linkLabels());
  }
  // With a template only the begin text before its first label is matched literally; the lazy
  // middle needs at least one character, and "\r\n" pairs are removed from the page first so a
  // match can span lines.
  const std::u16string pattern = expressionSafe(table ? begin.substr(0, label) : begin) +
                                 u"(.|\\n|\\r|\\t)+?" + expressionSafe(end);
  const auto compiled = regex::compile(pattern, regex::Flags{.ignoreCase = true, .global = true});
  const std::vector<regex::Match> matches = compiled->execute(rt::Replace(page, u"\r\n", u""));

  std::vector<FoundLink> links;
  for (auto it = matches.rbegin(); it != matches.rend(); ++it) {
    if (limit > 0 && links.size() >= static_cast<std::size_t>(limit)) break;
    FoundLink link;
    std::u16string address;
    if (table) {
      LinkFields fields;
      analyseRecord(*table, it->value, fields);
      address = fields.url;
      link.title = fields.title;
      link.date = fields.date;
      link.pic = fields.pic;
    } else {
      // Without a template, the markers and every space are taken out of the matched text and
      // "&amp;" becomes "&".
      address = rt::Replace(rt::Replace(it->value, begin, u""), end, u"");
      address = rt::Replace(rt::Replace(address, u" ", u""), u"&amp;", u"&");
    }
    link.address = rt::Trim(absoluteLink(address, base.folder, base.head));
    links.push_back(std::move(link));
  }
  return links;
}

}  // namespace vaxor::collector
