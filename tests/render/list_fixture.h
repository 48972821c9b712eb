#pragma once
// A small site for list tests: articles added by a few named fields, and list calls made the
// way pages make them (Zolt_AutoJS by name with its 26 arguments).

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "frame/frame.h"
#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor::test {

// The options of a list label by their meaning; the defaults list every article of every class
// in one block.
struct ListLabelOptions {
  std::u16string classId = u"0", includeChild = u"0", specialId = u"0", articleNum = u"",
                 infoType = u"0", perPage = u"0", columns = u"1", showType = u"1",
                 titleMaxLen = u"", contentMaxLen = u"", outMaxLen = u"...", hot = u"0",
                 elite = u"0", infoLevel = u"99", orderField = u"", orderType = u"", dateNum = u"",
                 imgWidth = u"0", imgHeight = u"0";
};

struct ListRun {
  std::vector<Variant> args;  // after the call: the written-back values
  std::u16string block;       // the frame's block output after the call
  std::u16string page() const { return rt::text(args[3]); }
};

inline ListRun runList(SiteFixture& site, std::u16string_view itemTemplate,
                       const ListLabelOptions& o = {}, std::u16string_view page = u"",
                       std::u16string_view tag = u"", int32_t pageNumber = 0,
                       std::u16string_view filepath = u"news") {
  ListRun run;
  run.args = {Variant(filepath), Variant(u"html"), Variant(0),
              Variant(page),     Variant(tag),     Variant(itemTemplate)};
  for (const std::u16string* option :
       {&o.classId, &o.includeChild, &o.specialId, &o.articleNum, &o.infoType, &o.perPage,
        &o.columns, &o.showType, &o.titleMaxLen, &o.contentMaxLen, &o.outMaxLen, &o.hot, &o.elite,
        &o.infoLevel, &o.orderField, &o.orderType, &o.dateNum, &o.imgWidth, &o.imgHeight}) {
    run.args.emplace_back(*option);
  }
  run.args.emplace_back(pageNumber);
  site.call(u"Zolt_AutoJS", run.args);
  run.block = site.component().frame().blockOutput;
  site.component().frame().blockOutput.clear();
  return run;
}

// Adds an article that is published and not deleted; `columns` and `values` are SQL text.
inline void addArticle(SiteFixture& site, std::string_view columns, std::string_view values) {
  site.sql("INSERT INTO Article (Passed, Deleted, " + std::string(columns) + ") VALUES (1, 0, " +
           std::string(values) + ")");
}

// `count` plain articles with ids 1..count, titles "t1".., in class `classId`.
inline void addArticles(SiteFixture& site, int count, int classId = 1) {
  for (int i = 1; i <= count; ++i) {
    addArticle(site, "ArticleID, Classid, Title, filepath, filename",
               std::to_string(i) + ", " + std::to_string(classId) + ", 't" + std::to_string(i) +
                   "', 'news', 'a" + std::to_string(i) + "'");
  }
}

}  // namespace vaxor::test
