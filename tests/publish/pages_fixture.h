#pragma once
// The small site of the page publisher tests: two levels of classes below two top-level classes,
// page templates and label files in code page 936 below the web root.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "component/parts.h"
#include "host/db/recordset.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "publish/template_cache.h"
#include "tests/labels/label_files.h"
#include "tests/support/publish_testing.h"
#include "tests/support/text.h"

namespace vaxor::test {

class PagesTest : public ::testing::Test {
 protected:
  PagesTest() {
    // 新闻 (news) with 国内 and 国际 below it, 体育 (sport) without a template and 关于 below
    // it without a folder; 国际's template file is missing.
    site.sql(
        "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Depth, RootID, "
        "OrderID, NextID, Child, filepath, LayoutPath, ClassPicUrl) VALUES "
        "(1,'新闻',0,'0',0,1,1,5,2,'news','/Templets/class.html','/UploadFiles/class/news.gif'),"
        "(2,'国内',1,'0,1',1,1,2,4,0,'news/china','/Templets/class.html',''),"
        "(4,'国际',1,'0,1',1,1,3,0,0,'news/world','/Templets/gone.html',''),"
        "(5,'体育',0,'0',0,2,1,0,1,'sport',NULL,''),"
        "(6,'关于',5,'0,5',1,2,2,0,0,'','/Templets/class.html','');");
    site.sql(
        "INSERT INTO site (id, classid, sitename, domainname, path, sitelayoutpath) VALUES "
        "(1,1,'新闻站','news.example.com','newssite','/Templets/news.html');");
    label("head", {.css = u"<h1>[SiteName]</h1>"});
    label("menu",
          {.type = u"2", .css = u"[vaxorc][ShowClassName];[/vaxorc]", .attr = u"0,0,,1,,0,0"});
  }

  void label(std::string_view name, const LabelContent& content) {
    writeLabel(site.webRoot(), name, content);
  }
  // A page template (or any site file) by its web path, in code page 936.
  void templet(std::string_view webPath, std::u16string_view text) {
    writeFile(site.webRoot() / std::string(webPath).substr(1), encodeText(text, kDefaultCharset));
  }
  Variant classField(int classId, std::string_view column) {
    auto rs = site.connection().execute(u"select " + fromUtf8(column) +
                                        u" from ArticleClass where ClassID=" +
                                        rt::CStr(Variant(classId)));
    return rs->field(0);
  }
  // The advanced search box that "[Strsearch]" stands for.
  std::u16string searchBox() {
    std::vector<Variant> args{Variant(u""), Variant(u"/cgi/search.asp"), Variant(2)};
    site.call(u"Zolt_ShowSearch", args);
    return args[0].str();
  }
  std::u16string published(std::u16string_view webPath, std::u16string_view text) {
    return u"<a href=" + std::u16string(webPath) + u" target='_blank' >" + std::u16string(webPath) +
           u"</a>" + std::u16string(text);
  }
  publish::PagePublishing& pages() { return site.component().parts().pages; }

  SiteFixture site;
};

}  // namespace vaxor::test
