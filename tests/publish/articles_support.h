#pragma once
// The small site of the article-publishing tests, and a tag-balance check for the pages they
// publish.
//
// Classes: 1 新闻 (news/), 2 国内 under it (news/china/). Templates below /Templets/, written in
// code page 936. Articles are added row by row with the columns a test cares about.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "host/db/recordset.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor::test {

// ---- Tag balance. Elements whose end tag may be left out (p, li, td, ...) and void elements are
// not tracked; every other element must be closed, in order. Also reported: a tag cut off before
// its ">", and a character reference to half of a surrogate pair (a character cut in two).
inline std::vector<std::string> tagBalanceErrors(std::u16string_view page) {
  static constexpr std::array<std::u16string_view, 38> kUntracked = {
      u"area",    u"base",   u"basefont", u"br",       u"col",      u"embed", u"hr",   u"img",
      u"input",   u"link",   u"meta",     u"param",    u"source",   u"track", u"wbr",  u"p",
      u"li",      u"dt",     u"dd",       u"option",   u"optgroup", u"tr",    u"td",   u"th",
      u"thead",   u"tbody",  u"tfoot",    u"colgroup", u"html",     u"head",  u"body", u"frame",
      u"isindex", u"keygen", u"rb",       u"rt",       u"rp",       u"rtc"};
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  std::vector<std::string> errors;
  std::vector<std::u16string> open;
  std::size_t i = 0;
  while (i < page.size()) {
    if (page.substr(i, 2) == u"&#") {
      long code = 0;
      std::size_t d = i + 2;
      while (d < page.size() && d < i + 10 && page[d] >= u'0' && page[d] <= u'9') {
        code = code * 10 + (page[d++] - u'0');
      }
      if (code >= 0xD800 && code <= 0xDFFF)
        errors.push_back("half a character: &#" + std::to_string(code));
    }
    if (page[i] >= 0xD800 && page[i] <= 0xDFFF) {
      bool pair = page[i] <= 0xDBFF && i + 1 < page.size() && page[i + 1] >= 0xDC00 &&
                  page[i + 1] <= 0xDFFF;
      if (!pair) errors.push_back("half a character");
      i += pair ? 2 : 1;
      continue;
    }
    if (page[i] != u'<' || i + 1 >= page.size()) {
      ++i;
      continue;
    }
    char16_t next = lower(page[i + 1]);
    if (page.substr(i, 4) == u"<!--") {
      std::size_t end = page.find(u"-->", i);
      if (end == std::u16string_view::npos) errors.push_back("comment never closed");
      i = end == std::u16string_view::npos ? page.size() : end + 3;
      continue;
    }
    if (!((next >= u'a' && next <= u'z') || next == u'/')) {
      ++i;
      continue;
    }
    // The tag's ">", quoted values respected; a quote still open at the end cuts the tag off.
    std::size_t end = std::u16string_view::npos;
    char16_t quote = 0;
    for (std::size_t k = i + 1; k < page.size(); ++k) {
      if (quote) {
        if (page[k] == quote) quote = 0;
      } else if (page[k] == u'"' || page[k] == u'\'') {
        quote = page[k];
      } else if (page[k] == u'>') {
        end = k;
        break;
      } else if (page[k] == u'<') {
        break;
      }
    }
    if (end == std::u16string_view::npos) {
      errors.push_back("tag cut off: " +
                       u8(page.substr(i, std::min<std::size_t>(20, page.size() - i))));
      ++i;
      continue;
    }
    bool closing = page[i + 1] == u'/';
    std::size_t n = i + (closing ? 2 : 1);
    std::u16string name;
    while (n < end && ((lower(page[n]) >= u'a' && lower(page[n]) <= u'z') ||
                       (page[n] >= u'0' && page[n] <= u'9'))) {
      name += lower(page[n++]);
    }
    bool selfClosing = page[end - 1] == u'/';
    i = end + 1;
    if (name.empty() || std::find(kUntracked.begin(), kUntracked.end(), name) != kUntracked.end()) {
      continue;
    }
    if (name == u"script" || name == u"style") {
      if (!closing) {
        std::size_t close = page.find(u"</" + name, i);
        i = close == std::u16string_view::npos ? page.size() : close;
        if (close == std::u16string_view::npos) errors.push_back("unclosed <" + u8(name) + ">");
      }
      continue;
    }
    if (selfClosing) continue;
    if (!closing) {
      open.push_back(name);
      continue;
    }
    auto found = std::find(open.rbegin(), open.rend(), name);
    if (found == open.rend()) {
      errors.push_back("stray </" + u8(name) + ">");
      continue;
    }
    for (auto it = open.rbegin(); it != found; ++it) errors.push_back("unclosed <" + u8(*it) + ">");
    open.erase(std::next(found).base(), open.end());
  }
  for (const auto& name : open) errors.push_back("unclosed <" + u8(name) + ">");
  return errors;
}

// Every published page below the web root, as web paths.
inline std::vector<std::string> publishedPages(const SiteFixture& site) {
  std::vector<std::string> pages;
  if (!std::filesystem::exists(site.webRoot())) return pages;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(site.webRoot())) {
    if (!entry.is_regular_file()) continue;
    std::string path = "/" + entry.path().lexically_relative(site.webRoot()).generic_string();
    if (path.starts_with("/Templets/")) continue;
    if (path.ends_with(".html") || path.ends_with(".htm") || path.ends_with(".shtml")) {
      pages.push_back(path);
    }
  }
  std::sort(pages.begin(), pages.end());
  return pages;
}

// Fails the test for each published page whose tags do not balance.
inline void expectBalancedPages(const SiteFixture& site) {
  for (const std::string& path : publishedPages(site)) {
    for (const std::string& error : tagBalanceErrors(site.readPage(path))) {
      ADD_FAILURE() << path << ": " << error;
    }
  }
}

// ---- The site.

// The page shell every test template shares: a balanced document around `body`.
inline std::string pageShell(std::string_view body) {
  return "<html><head><title>[Title]</title></head><body>\n" + std::string(body) +
         "\n</body></html>";
}

// The template of ordinary articles: every common placeholder, and the body in a paragraph.
inline std::string articleTemplate() {
  return pageShell(
      "<div class='path'>[Strpath, &gt; ,0]</div>\n"
      "<h1>[Title]</h1><h2>[SubTitle]</h2>\n"
      "<div class='info'>作者：[Author] 来源：[CopyFrom] 编辑：[User] 时间：[Otime] "
      "编号：[ArticleID]"
      " 栏目：[ClassID] [ClassName] [RootClassName] 星级：[Stars]</div>\n"
      "<div class='site'>[SiteName] [SiteUrl] [SitePath] [CgiPath]</div>\n"
      "<div class='pics'>[RelationPic] [InfoPicUrl]</div>\n"
      "<div class='summary'>[ShowSummary]</div>\n"
      "<div class='body'><p>[ShowContent]</p></div>\n"
      "<div class='near'>上一篇：[ShowPrevArticle] 下一篇：[ShowNextArticle]</div>\n"
      "<div class='related'>[Keyword,5,20]</div>");
}

class ArticleSite : public testing::Test {
 protected:
  ArticleSite() {
    site.sql(
        "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Depth, RootID,"
        " OrderID, NextID, Child, filepath, LayoutPath) VALUES"
        " (1,'新闻',0,'0',0,1,0,0,1,'news','/Templets/class.html'),"
        " (2,'国内',1,'0,1',1,1,1,0,0,'news/china','/Templets/class.html')");
    writeTemplate("/Templets/article.html", articleTemplate());
  }

  // A template file below the web root, in code page 936.
  void writeTemplate(std::string_view webPath, std::string_view utf8) {
    site.dir().write("www" + std::string(webPath), encodeText(fromUtf8(utf8), kDefaultCharset));
  }

  // An approved article of class 2 on the article template, with `columns` (SQL names) and
  // `values` (SQL literals) added or overriding; returns its id.
  int addArticle(int id, std::string_view title, std::string columns = "",
                 std::string values = "") {
    std::string sql =
        "INSERT INTO Article (ArticleID, Classid, Title, Content, Passed, Deleted, UpdateTime,"
        " filepath, filename, LayoutPath, InfoType" +
        (columns.empty() ? "" : ", " + columns) + ") VALUES (" + std::to_string(id) + ", 2, '" +
        std::string(title) + "', '<p>正文" + std::to_string(id) +
        "</p>', 1, 0, '2008-05-03 07:04:09', 'news/china', 'a" + std::to_string(id) +
        "', '/Templets/article.html', 1" + (values.empty() ? "" : ", " + values) + ")";
    site.sql(sql);
    return id;
  }

  // Zolt_Makeinfo; answers the response and leaves the written-back batch number in infoNo.
  std::u16string makeInfo(std::u16string_view action, std::u16string_view articleIds,
                          std::u16string_view classIds, Variant infoNo = Variant(1)) {
    std::vector<Variant> args{std::move(infoNo), Variant(action), Variant(articleIds),
                              Variant(classIds), Variant(u"list.asp")};
    site.call(u"Zolt_Makeinfo", args);
    lastInfoNo = args[0];
    return site.takeResponse();
  }

  int64_t queryNumber(const std::string& sql) {
    auto rs = site.connection().execute(fromUtf8(sql));
    return rs->eof() ? -1 : rt::CLng(rs->field(0));
  }

  SiteFixture site;
  Variant lastInfoNo;
};

// How many times `needle` occurs in `text`.
inline std::size_t occurrences(std::u16string_view text, std::u16string_view needle) {
  std::size_t count = 0;
  for (std::size_t at = text.find(needle); at != std::u16string_view::npos;
       at = text.find(needle, at + needle.size())) {
    ++count;
  }
  return count;
}

}  // namespace vaxor::test
