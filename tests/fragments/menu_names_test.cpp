// Class names that hold quotes, markup and line breaks, run through a real script engine: the
// menu script and the menu bar must still parse, and show the names as text.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/fragments/menu_tree.h"
#include "tests/support/component_page.h"
#include "tests/support/run_command.h"

namespace vaxor {
namespace {

using nlohmann::json;

// Runs the menu script as a page includes it, and the bar as the page writes it, and prints
// what was written and the menu variables.
constexpr const char* kDriver = R"(
const vm = require('vm'), fs = require('fs');
const written = [];
const page = {document: {write: s => written.push(s)}};
vm.createContext(page);
vm.runInContext(fs.readFileSync(process.argv[2], 'utf8'), page);
vm.runInContext("document.write('" + fs.readFileSync(process.argv[3], 'utf8') + "');", page);
console.log(JSON.stringify({written, menu1: page.menu1}));
)";

// The four menus of the tree, the script and the menu bar run through node as a page runs them.
struct Menus {
  test::ComponentPage page;
  json run;  // what the script and the bar wrote, and the variable menu1
};

Menus menusOf(test::SiteFixture& site) {
  Menus menus{test::callComponent(site.folder(), {{"Zolt_MenuJS", {"/"}},
                                                  {"Zolt_ShowRootClass_Menu", {"/"}},
                                                  {"Zolt_ShowRootClass"},
                                                  {"Zolt_Admin_ShowRootClass"}}),
              {}};
  const std::filesystem::path driver = site.folder() / "driver.js";
  const std::filesystem::path script = site.folder() / "menu.js";
  const std::filesystem::path bar = site.folder() / "bar.txt";
  std::ofstream(driver) << kDriver;
  std::ofstream(script) << menus.page.calls[0].value.get<std::string>();
  std::ofstream(bar) << menus.page.calls[1].value.get<std::string>();
  const test::CommandResult run =
      test::runProgram("node", {driver.string(), script.string(), bar.string()});
  EXPECT_EQ(run.status, 0) << run.err;
  menus.run = run.status == 0 ? json::parse(run.out) : json::object();
  return menus;
}

TEST(MenuNames, QuotesMarkupAndLineBreaksStayText) {
  test::SiteFixture site({.connect = false});
  test::addMenuTree(site);
  site.sql(
      "UPDATE ArticleClass SET ClassName='新\"闻''<b>' || char(13,10) || 'x\\y' "
      "WHERE ClassID IN (1,2)");
  const std::string shown = "新\"闻'&lt;b&gt;\r\nx\\y";  // the name as markup text

  const Menus menus = menusOf(site);
  const test::ComponentPage& page = menus.page;
  const json& out = menus.run;
  ASSERT_TRUE(out.contains("written"));
  EXPECT_EQ(out["written"][0], "<script language='JavaScript' type='text/JavaScript'>");
  EXPECT_EQ(out["written"][2], "</script>");
  const std::string menu1 = out["menu1"];
  EXPECT_NE(menu1.find("href='/news/china'>" + shown + "</a><br>"), std::string::npos) << menu1;
  EXPECT_NE(menu1.find("href='/news/china/bj'>北京</a><br>"), std::string::npos) << menu1;
  const std::string menuBar = out["written"][3];
  EXPECT_NE(menuBar.find("ShowMenu(menu1,100)'>&nbsp;" + shown + "&nbsp;</a>|"), std::string::npos)
      << menuBar;

  // The markup bars carry the name as text between the tags.
  EXPECT_NE(
      page.calls[2].value.get<std::string>().find("<a href='/news'>&nbsp;" + shown + "&nbsp;</a>|"),
      std::string::npos);
  EXPECT_NE(page.calls[3].written.find("<a href='?Classid=1'>" + shown + "</a> | "),
            std::string::npos);
}

// Addresses and folders with quotes and a backslash stay inside their href, in the markup bars,
// in the bar written from a script string and in the menu script.
TEST(MenuNames, AddressesStayInsideTheirAttribute) {
  test::SiteFixture site({.connect = false});
  test::addMenuTree(site);
  site.sql(
      "UPDATE ArticleClass SET LinkUrl='http://example.org/a''b\"c\\d' WHERE ClassID=5;"
      "UPDATE ArticleClass SET filepath='news/c''h\"i\\na' WHERE ClassID=2");

  const Menus menus = menusOf(site);
  ASSERT_TRUE(menus.run.contains("written"));
  const std::string outside = "<a href='http://example.org/a&#39;b&quot;c\\d' target='_blank'>";
  EXPECT_NE(menus.page.calls[2].value.get<std::string>().find(outside + "&nbsp;外链&nbsp;</a>|"),
            std::string::npos);
  const std::string menuBar = menus.run["written"][3];
  EXPECT_NE(menuBar.find(outside + "&nbsp;外链&nbsp;</a> | "), std::string::npos) << menuBar;
  const std::string menu1 = menus.run["menu1"];
  EXPECT_NE(menu1.find("href='/news/c&#39;h&quot;i\\na'>国内</a><br>"), std::string::npos) << menu1;
}

}  // namespace
}  // namespace vaxor
