/*
 * Runs vaxor publish as a separate process and checks the result through the files under www and
 * the rows of site.db. A demo site is made and published once per test suite and shared by the
 * fixture's tests, which check pages, links, menus, list pages, paged articles and tag balance.
 * The remaining tests each build their own site to check refusals, broken databases, numbers that
 * name no row, and batched article runs. The helpers read HTML by plain string search, so they
 * depend on the exact markup the templates produce.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/encoding.h"
#include "tests/support/html_balance.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

namespace fs = std::filesystem;

// Links that start with this address are treated by localTarget as links inside the site.
constexpr std::string_view kSiteUrl = "http://127.0.0.1:8080/";

// Rows of a query on a site database, each column as text.
std::vector<std::vector<std::string>> query(const fs::path& db, const char* sql) {
  sqlite3* h = nullptr;
  sqlite3_open(db.c_str(), &h);
  sqlite3_stmt* st = nullptr;
  std::vector<std::vector<std::string>> rows;
  if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string>& row = rows.emplace_back();
      for (int c = 0; c < sqlite3_column_count(st); ++c) {
        const unsigned char* text = sqlite3_column_text(st, c);
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return rows;
}

// Takes the text after the last dot. For example, "/Templets/article.htm" gives "htm". A path with
// no dot is used whole, and an empty result, such as a NULL LayoutPath read as "", becomes "html".
std::string extensionOf(std::string_view templatePath) {
  std::size_t dot = templatePath.rfind('.');
  std::string ext(dot == std::string_view::npos ? templatePath : templatePath.substr(dot + 1));
  return ext.empty() ? "html" : ext;
}

bool isPage(const fs::path& file) {
  return file.extension() == ".html" || file.extension() == ".htm";
}

// The demo site, made and published once for every test of the published output.
class PublishedDemo : public testing::Test {
 protected:
  // Runs once for the suite. Results are stored rather than asserted here, so every test can
  // report them in SetUp. Publishing is skipped when init failed.
  static void SetUpTestSuite() {
    dir_ = std::make_unique<test::TempDir>();
    site_ = dir_->path() / "demo";
    init_ = test::runVaxor({"init", site_.string(), "--no-dictionary"});
    if (init_.status == 0) {
      publish_ = test::runVaxor({"publish", "--site", site_.string(), "--lines", "all"});
    }
  }
  // Deleting the TempDir removes the demo site from disk.
  static void TearDownTestSuite() { dir_.reset(); }

  void SetUp() override {
    ASSERT_EQ(init_.status, 0) << init_.err;
    ASSERT_EQ(publish_.status, 0) << publish_.out << publish_.err;
  }

  static fs::path webRoot() { return site_ / "www"; }
  static fs::path database() { return site_ / "data" / "site.db"; }

  // Every published page below the web root, by its web path, decoded to UTF-8. Templates are
  // sources, not pages.
  static const std::map<std::string, std::string>& pages() {
    // Built on the first call and reused by every later test in the process. It therefore relies
    // on the suite's publish having run before the first call.
    static const std::map<std::string, std::string> all = [] {
      std::map<std::string, std::string> found;
      for (const auto& entry : fs::recursive_directory_iterator(webRoot())) {
        const fs::path relative = fs::relative(entry.path(), webRoot());
        // Only a top-level Templets folder is skipped, because only the first component of the
        // relative path is compared.
        if (!entry.is_regular_file() || !isPage(entry.path()) || *relative.begin() == "Templets") {
          continue;
        }
        // Pages are decoded from gb2312 so that tests can compare them with UTF-8 literals.
        found["/" + relative.generic_string()] =
            toUtf8(decodeText(test::readFile(entry.path()), "gb2312"));
      }
      return found;
    }();
    return all;
  }

  static std::unique_ptr<test::TempDir> dir_;
  static fs::path site_;
  static test::CommandResult init_;
  static test::CommandResult publish_;
};

// Storage for the fixture's static members, which SetUpTestSuite fills.
std::unique_ptr<test::TempDir> PublishedDemo::dir_;
fs::path PublishedDemo::site_;
test::CommandResult PublishedDemo::init_;
test::CommandResult PublishedDemo::publish_;

TEST_F(PublishedDemo, WritesAPageForEveryClassAndArticle) {
  EXPECT_TRUE(pages().contains("/index.html"));
  const auto classes =
      query(database(), "SELECT filepath, LayoutPath FROM ArticleClass WHERE filepath<>''");
  // The demo has 16 classes with a folder of their own.
  ASSERT_EQ(classes.size(), 16u);
  for (const auto& c : classes) {
    // A class's first list page is index. followed by its template's extension.
    EXPECT_TRUE(pages().contains("/" + c[0] + "/index." + extensionOf(c[1]))) << c[0];
  }
  const auto articles =
      query(database(), "SELECT filepath, filename, LayoutPath FROM Article WHERE Deleted=0");
  ASSERT_GT(articles.size(), 60u);
  for (const auto& a : articles) {
    EXPECT_TRUE(pages().contains("/" + a[0] + "/" + a[1] + "." + extensionOf(a[2])))
        << a[0] << "/" << a[1];
  }
  // A picture page is named after its article's file, an underscore and the ImageNo.
  const auto pictures = query(database(),
                              "SELECT a.filepath || '/' || a.filename || '_' || p.ImageNo FROM "
                              "Info_Pic p JOIN Article a ON a.ArticleID=p.GalleryID");
  ASSERT_GT(pictures.size(), 20u);
  for (const auto& p : pictures) {
    EXPECT_TRUE(pages().contains("/" + p[0] + ".html")) << "picture page " << p[0];
  }
  // Tohtml=0 on a live article would mean the run did not mark it as published.
  EXPECT_EQ(query(database(), "SELECT count(*) FROM Article WHERE Deleted=0 AND Tohtml=0")[0][0],
            "0");
}

// The first placeholder left in a text ("[ClassName]", "[ShowTitle,...]"): a bracket, a capital
// and more letters, then "]" or ","; empty when there is none.
std::string leftPlaceholder(const std::string& text) {
  // Needs at least three letters after the bracket. "[Ab]" ends at 3, and 3 - 0 is not more than
  // 3, so it is skipped, while "[Keyword,10,60]" gives "[Keyword,". Each miss resumes the search
  // at the next '['.
  for (std::size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
    std::size_t end = at + 1;
    while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
    if (end - at > 3 && std::isupper(static_cast<unsigned char>(text[at + 1])) &&
        end < text.size() && (text[end] == ']' || text[end] == ',')) {
      return text.substr(at, end - at + 1);
    }
  }
  return {};
}

TEST_F(PublishedDemo, PagesHoldNoFailuresOrUnexpandedTags) {
  for (const auto& [path, text] : pages()) {
    // Each of these strings must be absent from every page.
    for (std::string_view bad : {"无此简单标签", " Error ", "[zolt]", "[/zolt]", "[vaxor"}) {
      EXPECT_EQ(text.find(bad), std::string::npos) << path << " holds " << bad;
    }
    EXPECT_EQ(leftPlaceholder(text), "") << path;
  }
}

// The local target of a link on the page at `pagePath`, as a web path without query or
// fragment; empty for links that leave the static site (other hosts, scripts, mail, the
// dynamic pages).
std::string localTarget(std::string_view pagePath, std::string link) {
  if (link.starts_with(kSiteUrl)) link = "/" + link.substr(kSiteUrl.size());
  link = link.substr(0, link.find_first_of("?#"));
  if (link.empty() || link.find(':') != std::string::npos || link.ends_with(".asp")) return {};
  if (link.front() == '/') return fs::path(link).lexically_normal().generic_string();
  fs::path folder = fs::path(pagePath).parent_path();
  // Relative links are resolved from the page's folder. For example, "../tech/x.html" on
  // "/news/index.html" gives "/tech/x.html".
  return (folder / link).lexically_normal().generic_string();
}

// Values of the href and src attributes of a page, in order.
std::vector<std::string> linksOf(const std::string& html) {
  // All href values come first and then all src values, each group in page order.
  std::vector<std::string> links;
  for (std::string_view name : {"href=", "src="}) {
    for (std::size_t at = html.find(name); at != std::string::npos; at = html.find(name, at + 1)) {
      // A letter just before the attribute name means a longer attribute, such as "datasrc=",
      // which is skipped.
      if (at > 0 && std::isalpha(static_cast<unsigned char>(html[at - 1]))) continue;
      std::size_t begin = at + name.size();
      if (begin >= html.size()) break;
      char quote = html[begin];
      std::size_t end;
      if (quote == '"' || quote == '\'') {
        end = html.find(quote, ++begin);
      } else {
        // An unquoted value ends at a space, '>', tab or line break. If no end is found, end is
        // npos and substr takes the rest of the text.
        end = html.find_first_of(" >\t\r\n", begin);
      }
      links.push_back(html.substr(begin, end - begin));
    }
  }
  return links;
}

bool targetExists(const fs::path& webRoot, const std::string& webPath) {
  // The leading '/' is dropped because joining a path that begins with '/' would replace webRoot
  // instead of extending it.
  fs::path disk = webRoot / webPath.substr(1);
  // A folder is answered with its index page.
  if (fs::is_directory(disk)) return fs::exists(disk / "index.html");
  return fs::is_regular_file(disk);
}

TEST_F(PublishedDemo, LinksLeadToFilesThatExist) {
  std::map<std::string, std::set<std::string>> broken;  // target -> pages linking to it
  std::map<std::string, std::set<std::string>> linked;  // page -> local targets
  for (const auto& [path, text] : pages()) {
    for (const std::string& link : linksOf(text)) {
      // Poll scripts write their forms into the page; their text is script, not a link.
      if (link.starts_with("\\'")) continue;
      std::string target = localTarget(path, link);
      if (target.empty()) continue;
      linked[path].insert(target);
      if (!targetExists(webRoot(), target)) broken[target].insert(path);
    }
  }
  // One failure is reported for each missing target, with the count of linking pages and one
  // example page.
  for (const auto& [target, from] : broken) {
    ADD_FAILURE() << target << " is missing; linked from " << from.size() << " pages, e.g. "
                  << *from.begin();
  }
  // The way a visitor walks: home, a channel, its second list page, an article of it.
  EXPECT_TRUE(linked["/index.html"].contains("/news/index.html") ||
              linked["/index.html"].contains("/news"));
  EXPECT_TRUE(linked["/news/index.html"].contains("/news/index-2.html"));
  // The third page of 新闻中心 lies beyond its published pages: the generator page makes it.
  EXPECT_NE(pages().at("/news/index-2.html").find(
                "/cgi/MakeFileAndGoto.asp?Action=tohtml&CID=1&PageNum=-3.html"),
            std::string::npos);
  EXPECT_TRUE(linked["/news/index-2.html"].contains("/news/index.html"));
  // OFFSET 10 picks the eleventh newest story of classes 2, 3 and 4.
  const auto second = query(database(),
                            "SELECT filepath || '/' || filename FROM Article WHERE Classid IN "
                            "(2,3,4) ORDER BY UpdateTime DESC LIMIT 1 OFFSET 10");
  ASSERT_EQ(second.size(), 1u);
  EXPECT_TRUE(linked["/news/index-2.html"].contains("/" + second[0][0] + ".html"))
      << "the eleventh newest story of the channel is on its second list page";
}

// The class bar and its drop-down menus, which every page includes as scripts: a menu for every
// channel with subclasses, and every class and picture they name is there.
TEST_F(PublishedDemo, ClassBarOpensAMenuOfEveryChannel) {
  auto script = [](const char* name) {
    std::string text = toUtf8(decodeText(test::readFile(webRoot() / "js" / name), "gb2312"));
    // The bar stands in a script string: its apostrophes carry backslashes.
    for (std::size_t at = text.find("\\'"); at != std::string::npos; at = text.find("\\'", at)) {
      text.erase(at, 1);
    }
    return text;
  };
  const std::string bar = script("classmenu.js");
  const std::string menus = script("menu.js");
  // Each top-level class must open its menu from the bar, and its menu variable must be defined in
  // menu.js.
  for (const auto& root : query(database(), "SELECT RootID FROM ArticleClass WHERE ParentID=0")) {
    EXPECT_NE(bar.find("ShowMenu(menu" + root[0] + ",100)"), std::string::npos) << root[0];
    EXPECT_NE(menus.find("var menu" + root[0] + "=\""), std::string::npos) << root[0];
  }
  std::set<std::string> targets;
  for (const std::string& text : {bar, menus}) {
    // The scripts are included on pages at every depth, so their links are resolved as if they
    // were seen from the root.
    for (const std::string& link : linksOf(text)) targets.insert(localTarget("/", link));
  }
  EXPECT_TRUE(targets.contains("/images/tree_line1.gif"));
  // Both spellings are checked as written, so on a case-sensitive file system each folder name
  // must exist exactly.
  EXPECT_TRUE(targets.contains("/Images/tree_folder4.gif"));
  EXPECT_TRUE(targets.contains("/tech/digital/camera"));
  for (const std::string& target : targets) {
    EXPECT_TRUE(targetExists(webRoot(), target)) << target;
  }
}

// The article pages a class's list pages link to from their main column, page by page.
std::vector<std::set<std::string>> listedArticles(const std::map<std::string, std::string>& pages,
                                                  const std::string& folder,
                                                  const std::set<std::string>& articlePages) {
  std::vector<std::set<std::string>> listed;
  // Pages are read from index.html through index-k.html and reading stops at the first missing
  // number.
  for (int k = 1;; ++k) {
    const std::string path =
        "/" + folder + (k == 1 ? "/index.html" : "/index-" + std::to_string(k) + ".html");
    auto page = pages.find(path);
    if (page == pages.end()) break;
    const std::string& html = page->second;
    std::size_t main = html.find("<div class=\"main\">");
    if (main == std::string::npos) main = 0;
    // The main column runs up to the side column. Without a main div it starts at 0, and without a
    // side div find gives npos, so the substr runs to the end.
    std::string column = html.substr(main, html.find("<div class=\"side\">", main) - main);
    std::set<std::string>& items = listed.emplace_back();
    for (const std::string& link : linksOf(column)) {
      // Only links written exactly as an article's absolute page path count. The per-page set
      // merges repeats within one page.
      if (articlePages.contains(link)) items.insert(link);
    }
  }
  return listed;
}

TEST_F(PublishedDemo, ListPagesShowEveryArticleOfTheClassOnce) {
  std::set<std::string> articlePages;
  // Deleted articles are included on purpose: if a list shows one, it appears in `all` and breaks
  // the equality with expected.
  for (const auto& row : query(database(), "SELECT filepath || '/' || filename FROM Article")) {
    articlePages.insert("/" + row[0] + ".html");
  }
  const auto classes = query(database(), "SELECT ClassID, filepath FROM ArticleClass");
  for (const auto& c : classes) {
    // Both sides are wrapped in commas so that an id matches whole entries only. For example, for
    // id 2, ",1,12," LIKE '%,2,%' is false.
    const std::string sql =
        "SELECT '/' || a.filepath || '/' || a.filename || '.html' FROM Article a JOIN "
        "ArticleClass k ON k.ClassID=a.Classid WHERE a.Deleted=0 AND (k.ClassID=" +
        c[0] + " OR ','||k.ParentPath||',' LIKE '%," + c[0] + ",%')";
    std::set<std::string> expected;
    for (const auto& row : query(database(), sql.c_str())) expected.insert(row[0]);
    const auto listed = listedArticles(pages(), c[1], articlePages);
    ASSERT_FALSE(listed.empty()) << c[1];
    std::multiset<std::string> all;
    for (const auto& page : listed) {
      EXPECT_FALSE(page.empty()) << c[1] << " has an empty list page";
      all.insert(page.begin(), page.end());
    }
    // The page count the first page's bar tells; the pages beyond the class's published ones
    // are not files but links to the generator page.
    const std::string& first = pages().at("/" + c[1] + "/index.html");
    const std::size_t of = first.find("</font>/");
    ASSERT_NE(of, std::string::npos) << c[1];
    // "</font>/" is 8 characters long, and stoul reads the digits after it. For example,
    // "</font>/7</strong>" gives 7.
    const std::size_t count = std::stoul(first.substr(of + 8));
    // The multiset keeps repeats and the set drops them, so equal sizes mean no article appears on
    // two pages.
    EXPECT_EQ(all.size(), std::set<std::string>(all.begin(), all.end()).size())
        << c[1] << " lists an article on two pages";
    // When every page was published, the lists must match the query exactly. Otherwise they hold
    // fewer articles, and each unpublished page k must be linked through the generator with
    // PageNum=-k.
    if (listed.size() == count) {
      EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), expected) << c[1];
    } else {
      EXPECT_LT(all.size(), expected.size()) << c[1];
      for (std::size_t k = listed.size() + 1; k <= count; ++k) {
        EXPECT_NE(first.find("MakeFileAndGoto.asp?Action=tohtml&CID=" + c[0] +
                             "&PageNum=-" + std::to_string(k) + ".html"),
                  std::string::npos)
            << c[1] << " page " << k;
      }
    }
    // The page bar of each page tells where it stands.
    for (std::size_t k = 1; k <= listed.size(); ++k) {
      const std::string path =
          "/" + c[1] + (k == 1 ? "/index.html" : "/index-" + std::to_string(k) + ".html");
      const std::string position = "<font color=red>" + std::to_string(k) + "</font>/" +
                                   std::to_string(count) + "</strong>";
      EXPECT_NE(pages().at(path).find(position), std::string::npos) << path;
    }
  }
}

// Text of the body on a content page: what lies between the opening of the content box and the
// page navigation, without tags.
std::string bodyText(const std::string& html) {
  // If the navigation paragraph is missing, end is npos and the rest of the page is used.
  const std::string open = "<div class=\"content\">";
  std::size_t begin = html.find(open);
  if (begin == std::string::npos) return {};
  begin += open.size();
  std::size_t end = html.find("<p align='center'>", begin);
  std::string text;
  bool inTag = false;
  for (char c : html.substr(begin, end - begin)) {
    // A '<' starts skipping and a '>' ends it. Spaces and newlines are dropped as well, so the
    // size counts UTF-8 bytes of visible text, which is 3 bytes for each common Chinese character.
    if (c == '<' || c == '>') {
      inTag = c == '<';
    } else if (!inTag && c != ' ' && c != '\n') {
      text.push_back(c);
    }
  }
  return text;
}

TEST_F(PublishedDemo, EveryPageOfAPagedArticleCarriesText) {
  const auto paged = query(database(),
                           "SELECT filepath || '/' || filename, PaginationType FROM Article "
                           "WHERE PaginationType IN (1,2) AND Deleted=0");
  ASSERT_EQ(paged.size(), 6u);
  for (const auto& a : paged) {
    int count = 0;
    for (int k = 1;; ++k) {
      // The first page is name.html and page k is name-k.html.
      auto page = pages().find("/" + a[0] + (k == 1 ? "" : "-" + std::to_string(k)) + ".html");
      if (page == pages().end()) break;
      ++count;
      EXPECT_GT(bodyText(page->second).size(), 60u) << page->first << " is next to empty";
    }
    EXPECT_GE(count, 2) << a[0];
  }
}

TEST(HtmlBalance, ReportsWhatABrowserWouldHaveToRepair) {
  struct Case {
    std::string_view html;
    std::size_t problems;
  };
  // Each case pairs some HTML with the number of problems checkHtmlBalance must report for it.
  const Case cases[] = {
      {"<div><p>a<p>b</div><ul><li>x<li>y</ul><table><tr><td>1<td>2</table>", 0},
      {"<br><img src='a>b'><script>document.write('<div>')</script><!-- <b> -->", 0},
      {"<div><span>a</div>", 1},
      {"<div>a</div></div>", 1},
      {"<b><i>a</b></i>", 2},
      {"<div>\n<table>", 2},
      {"text</p>", 1},
      {"<a href=x>a <a href=y>b</a></a>", 1},
  };
  for (const Case& c : cases) {
    const auto problems = test::checkHtmlBalance(c.html);
    EXPECT_EQ(problems.size(), c.problems) << c.html << "\n" << test::describe(problems);
  }
}

TEST_F(PublishedDemo, EveryPageIsWellFormed) {
  for (const auto& [path, text] : pages()) {
    const auto problems = test::checkHtmlBalance(text);
    EXPECT_TRUE(problems.empty()) << path << ":\n" << test::describe(problems);
  }
}

TEST(VaxorPublish, RefusesBadArguments) {
  test::TempDir dir;
  const std::string site = (dir.path() / "s").string();
  ASSERT_EQ(test::runVaxor({"init", site, "--no-dictionary"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"everything"}, "unknown subcommand \"everything\""},
      {{"class", "2x"}, "\"2x\" is not a class or article number"},
      {{"article", "1", "-3"}, "unknown option -3"},
      {{"article", ""}, "\"\" is not a class or article number"},
      {{"index", "1"}, "\"index\" takes no numbers"},
      {{"menus", "1"}, "\"menus\" takes no numbers"},
      {{}, "say what to publish"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"publish", "--site", site};
    args.insert(args.end(), c.args.begin(), c.args.end());
    test::CommandResult r = test::runVaxor(args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  // None of the refused commands may have published the home page.
  EXPECT_FALSE(fs::exists(dir.path() / "s" / "www" / "index.html"));
}

// Every file below the web root with its content.
std::map<std::string, std::string> filesBelow(const fs::path& root) {
  // Keys are full path strings, so two maps compare equal only when they were taken from the same
  // root.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[entry.path().string()] = test::readFile(entry.path());
  }
  return files;
}

TEST(VaxorPublish, ABrokenDatabaseNeverReplacesGoodPages) {
  test::TempDir dir;
  const fs::path site = dir.path() / "s";
  ASSERT_EQ(test::runVaxor({"init", site.string(), "--no-dictionary"}).status, 0);
  ASSERT_EQ(test::runVaxor({"publish", "--site", site.string(), "--quiet", "all"}).status, 0);
  const fs::path db = site / "data" / "site.db";
  const std::string good = test::readFile(db);
  const auto published = filesBelow(site / "www");
  ASSERT_GT(published.size(), 20u);

  // A fixed seed gives the same bytes on every run. Each byte is the top 8 bits of the state after
  // one step.
  std::string random(good.size(), '\0');
  uint32_t state = 2008;
  for (char& c : random) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  std::string noConfig;
  {
    fs::copy_file(db, dir.path() / "empty-config.db");
    // Deletes the copy's Config rows, which yields a database that opens but has no settings row.
    query(dir.path() / "empty-config.db", "DELETE FROM Config");
    noConfig = test::readFile(dir.path() / "empty-config.db");
  }
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"truncated", good.substr(0, good.size() / 2), "database disk image is malformed"},
      {"random", random, "file is not a database"},
      {"without settings", noConfig, "has no Config row"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The -wal and -shm files next to the database are removed so that none from an earlier open
    // sits beside the replaced file.
    for (const char* extra : {"-wal", "-shm"}) fs::remove(db.string() + extra);
    dir.write("s/data/site.db", c.bytes);
    test::CommandResult r = test::runVaxor({"publish", "--site", site.string(), "--lines", "all"});
    // Status 1 marks a failed run, while status 2 is used for refused arguments.
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("vaxor publish: the site database " + db.string()), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Nothing was published"), std::string::npos) << r.err;
    // The web root must be unchanged byte for byte.
    EXPECT_TRUE(filesBelow(site / "www") == published);
  }
}

TEST(VaxorPublish, NumbersThatNameNoRowAreFailures) {
  test::TempDir dir;
  const fs::path site = dir.path() / "s";
  ASSERT_EQ(test::runVaxor({"init", site.string(), "--no-dictionary"}).status, 0);
  struct Case {
    std::vector<std::string> args;
    std::string reported;
    std::string written;  // a page the run still writes, or ""
  };
  const Case cases[] = {
      {{"class", "99999"}, "there is no class 99999", ""},
      {{"class", "2", "99999"}, "there is no class 99999", "news/china/index.html"},
      {{"article", "88888"}, "there is no article 88888", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"publish", "--site", site.string(), "--lines"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    test::CommandResult r = test::runVaxor(args);
    EXPECT_EQ(r.status, 1) << c.reported;
    EXPECT_NE(r.out.find("error: " + c.reported), std::string::npos) << r.out;
    if (!c.written.empty()) {
      EXPECT_TRUE(fs::exists(site / "www" / c.written)) << c.written;
    }
  }
}

// Batches are published side by side where each selects fixed articles; what each batch notes in
// the session comes back together, and every article is published once.
TEST(VaxorPublish, ArticlesInManyBatchesArePublishedOnceWithEveryNoteKept) {
  test::TempDir dir;
  const fs::path site = dir.path() / "s";
  ASSERT_EQ(test::runVaxor({"init", site.string(), "--no-dictionary"}).status, 0);
  const fs::path db = site / "data" / "site.db";
  // With MakeArticleNum set to 3, ids[0] and ids[3] fall in the first and second of the batches
  // the test comment describes.
  query(db, "UPDATE Config SET MakeArticleNum=3");
  const auto ids = query(db, "SELECT ArticleID FROM Article WHERE Deleted=0 ORDER BY ArticleID");
  ASSERT_GT(ids.size(), 12u);
  // The first and the second batch: on a machine with several processors two pages publish them.
  const std::string first = ids[0][0], last = ids[3][0];
  // A NULL LayoutPath puts both articles in the "pages without a template" notes, so notes from
  // both batches must appear.
  query(db, ("UPDATE Article SET LayoutPath=NULL WHERE ArticleID IN (" + first + "," + last + ")")
                .c_str());

  test::CommandResult r =
      test::runVaxor({"publish", "--site", site.string(), "--lines", "article"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const std::size_t notes = r.out.find("pages without a template:");
  ASSERT_NE(notes, std::string::npos) << r.out;
  EXPECT_NE(r.out.find("序号：" + first + " ", notes), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("序号：" + last + " ", notes), std::string::npos) << r.out;
  // Every article of the run is marked, those without a template too.
  EXPECT_EQ(query(db, "SELECT count(*) FROM Article WHERE Deleted=0 AND Tohtml=1")[0][0],
            std::to_string(ids.size()));
  // Each article page is reported once.
  std::map<std::string, int> reported;
  // If the heading is missing, from is npos, the loop never runs and the size check below fails.
  std::size_t from = r.out.find("== articles");
  for (std::size_t at = r.out.find('\n', from); at != std::string::npos;
       at = r.out.find('\n', at + 1)) {
    const std::size_t end = r.out.find('\n', at + 1);
    // The last line has no newline after it, so end is npos and substr takes the rest.
    const std::string line = r.out.substr(at + 1, end == std::string::npos ? end : end - at - 1);
    if (line.ends_with(".html")) ++reported[line];
  }
  for (const auto& [path, times] : reported) EXPECT_EQ(times, 1) << path;
  // Two articles have no template, so up to two pages may be missing from the report.
  EXPECT_GE(reported.size(), ids.size() - 2);
}

}  // namespace
}  // namespace vaxor
