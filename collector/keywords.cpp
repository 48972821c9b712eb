/*
 * Matches the site's keyword rules, read from table KeyWord, against an article's text and joins
 * the rules and alternatives that match into one "|"-delimited string, or the default key when
 * none matches.
 */
#include "collector/keywords.h"

#include "frame/frame.h"
#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/runtime.h"

namespace vaxor::collector {
namespace {

// A row that brings the matches to this many ends the reading.
constexpr int kEnough = 7;

}  // namespace

bool ruleMatches(std::u16string_view text, std::u16string_view rule) {
  for (const std::u16string& word : rt::Split(rule, u"+")) {
    if (word.empty() || rt::InStr(1, text, word, true) == 0) return false;
  }
  return !rule.empty();
}

// Example: rules "news+sport" and "car|bus" against "Sport news by bus" give "|news+sport|bus|".
// The limit is checked once per row, so a row with several matching alternatives can take the
// count past kEnough.
std::u16string Keywords::find(std::u16string_view text, std::u16string_view defaultKey) {
  auto rows = frame_.site().execute(u"Select * From KeyWord");
  const int column = rows->requireColumn(u"KeyWord");
  std::u16string found;
  int matches = 0;
  for (; !rows->eof() && matches < kEnough; rows->moveNext()) {
    const std::u16string rule = rt::text(rows->field(column));
    if (rule.find(u'|') == std::u16string::npos) {
      if (ruleMatches(text, rule)) {
        found += u"|" + rule;
        ++matches;
      }
      continue;
    }
    for (const std::u16string& alternative : rt::Split(rule, u"|")) {
      if (ruleMatches(text, alternative)) {
        found += u"|" + alternative;
        ++matches;
      }
    }
  }
  if (matches == 0) found = u"|" + std::u16string(defaultKey);
  return found + u"|";
}

Variant Keywords::Zolf_AutoKey(const Variant& strContent, const Variant& DefaultKey) {
  Variant result;
  frame_.guard(u"zolcode.zolf_autokey",
               [&] { result = Variant(find(rt::text(strContent), rt::text(DefaultKey))); });
  return result;
}

}  // namespace vaxor::collector
