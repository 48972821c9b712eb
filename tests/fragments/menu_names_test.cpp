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

TEST(MenuNames, QuotesMarkupAndLineBreaksStayText) {
  test::SiteFixture site({.connect = false});
  test::addMenuTree(site);
  site.sql(
      "UPDATE ArticleClass SET ClassName='新\"闻''<b>' || char(13,10) || 'x\\y' "
      "WHERE ClassID IN (1,2)");
  const std::string shown = "新\"闻'&lt;b&gt;\r\nx\\y";  // the name as markup text

  const test::ComponentPage page =
      test::callComponent(site.folder(), {{"Zolt_MenuJS", {"/"}},
                                          {"Zolt_ShowRootClass_Menu", {"/"}},
                                          {"Zolt_ShowRootClass"},
                                          {"Zolt_Admin_ShowRootClass"}});
  const std::filesystem::path driver = site.folder() / "driver.js";
  const std::filesystem::path script = site.folder() / "menu.js";
  const std::filesystem::path bar = site.folder() / "bar.txt";
  std::ofstream(driver) << kDriver;
  std::ofstream(script) << page.calls[0].value.get<std::string>();
  std::ofstream(bar) << page.calls[1].value.get<std::string>();

  const test::CommandResult run =
      test::runProgram("node", {driver.string(), script.string(), bar.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  const json out = json::parse(run.out);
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

}  // namespace
}  // namespace vaxor
