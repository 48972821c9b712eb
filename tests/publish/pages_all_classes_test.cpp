/*
 * Publishes 200 classes in one Zolt_Makeclass "all" run. It checks that the response names each
 * class exactly once, that every row gets ToHtml=1, that pages are filled from two templates, and
 * that the shared TemplateCache reads each template file once.
 */
#include "tests/publish/pages_fixture.h"

namespace vaxor {
namespace {

using test::kStamp;

// Ten top-level classes with nineteen classes each below them, on two templates.
TEST(AllClassesTest, EveryClassIsReportedOnceAndMarkedPublished) {
  test::SiteFixture site;
  std::string rows;
  for (int root = 0; root < 10; ++root) {
    for (int i = 0; i < 20; ++i) {
      // The ids run from 1 to 200. Each root's top class is root*20+1, so root 1 is class 21, with
      // 22 to 40 below it.
      const int id = root * 20 + i + 1;
      const int rootId = root * 20 + 1;
      const std::string name = "类" + std::to_string(id);
      // A top class gets c<id>; the others get c<root>/s<id>, so class 37 lands in c21/s37.
      const std::string folder = i == 0 ? "c" + std::to_string(id)
                                        : "c" + std::to_string(rootId) + "/s" + std::to_string(id);
      // Top rows get ParentID 0, ParentPath '0' and Depth 0. The others get ParentID root,
      // ParentPath '0,root' and Depth 1.
      rows +=
          std::string(rows.empty() ? "" : ",") + "(" + std::to_string(id) + ",'" + name + "'," +
          (i == 0 ? "0,'0',0" : std::to_string(rootId) + ",'0," + std::to_string(rootId) + "',1") +
          "," + std::to_string(root + 1) + "," + std::to_string(i + 1) + ",'" + folder + "','" +
          (i == 0 ? "/Templets/root.html" : "/Templets/sub.htm") + "')";
    }
  }
  site.sql(
      "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Depth, RootID, "
      "OrderID, filepath, LayoutPath) VALUES " +
      rows);
  test::writeFile(site.webRoot() / "Templets/root.html",
                  encodeText(u"[ClassName]|[RootClassName]", kDefaultCharset));
  test::writeFile(site.webRoot() / "Templets/sub.htm",
                  encodeText(u"[ClassName]<[Strpath,/,0]", kDefaultCharset));

  // The cache is shared by the whole process, so reads are counted as a difference.
  const std::size_t readsBefore = publish::TemplateCache::shared().reads();
  site.call(u"Zolt_Makeclass", {Variant(), Variant(u"all")});

  const std::u16string response = site.takeResponse();
  std::size_t lines = 0;
  for (std::size_t at = response.find(u"栏目："); at != std::u16string::npos;
       at = response.find(u"栏目：", at + 1)) {
    ++lines;
  }
  EXPECT_EQ(lines, 200u);
  for (int id = 1; id <= 200; ++id) {
    // Putting 栏目： after the id keeps "类3" from matching inside "类37".
    const std::u16string line = u"类" + rt::CStr(Variant(id)) + u"栏目：<a href=";
    const std::size_t first = response.find(line);
    ASSERT_NE(first, std::u16string::npos) << id;
    EXPECT_EQ(response.find(line, first + 1), std::u16string::npos) << id;
  }
  auto rs = site.connection().execute(u"select count(*) from ArticleClass where ToHtml=1");
  EXPECT_EQ(rt::CLng(rs->field(0)), 200);
  // Class 21 is a top class, so its name and its root's name are the same.
  EXPECT_EQ(site.readPage("/c21/index.html"), std::u16string(kStamp) + u"类21|类21");
  // The template's "<" is followed by the path "/类21/类37".
  EXPECT_EQ(site.readPage("/c21/s37/index.htm"), std::u16string(kStamp) + u"类37</类21/类37");
  EXPECT_EQ(publish::TemplateCache::shared().reads() - readsBefore, 2u);
}

}  // namespace
}  // namespace vaxor
