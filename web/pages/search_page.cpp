/*
 * Serves search.asp. It reads Field, Classid, keyword and page from the request and rejects a bad
 * choice with a message page. Otherwise it asks the site's search index for one page of article
 * ids and writes each one as a list item with a marked title, class name, date and excerpt. Every
 * refusal returns before writeTop, because showMessage writes a whole page of its own. ResultRows
 * reads each hit's row from the site database and keeps the class names it has looked up, and the
 * page bar links back here with the same Field, Classid and keyword.
 */
#include "web/pages/search_page.h"

#include <map>

#include "host/db/statement_values.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "render/article_item.h"
#include "search/search_index.h"
#include "search/search_text.h"
#include "web/pages/keyword_marks.h"
#include "web/pages/page_bar.h"
#include "web/pages/site_page.h"
#include "web/percent_encoding.h"

namespace vaxor::web {
namespace {

constexpr std::u16string_view kSource = u"search.asp";
constexpr std::size_t kExcerptWidth = 120;

struct FieldChoice {
  std::u16string_view name;
  search::SearchField field;
};
// The first entry is also the field used when the request has no Field at all.
constexpr FieldChoice kFields[] = {{u"Title", search::SearchField::Title},
                                   {u"Content", search::SearchField::Content},
                                   {u"Author", search::SearchField::Author},
                                   {u"Editor", search::SearchField::Editor}};

// Spaces, tabs and the ideographic space are trimmed from both ends, so a text made only of blanks
// becomes empty.
std::u16string trimmed(std::u16string text) {
  auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\u3000'; };
  while (!text.empty() && blank(text.back())) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && blank(text[first])) ++first;
  return text.substr(first);
}

// The class and every class below it (ParentPath lists a class's ancestors: "0,5,7").
std::vector<int64_t> classWithSubclasses(db::Connection& site, int64_t classId) {
  // Wrapping ParentPath in commas makes LIKE match whole ids only. For class 5, ",0,5,7," matches
  // "%,5,%" while ",0,15," does not. An id with no row gives an empty list.
  db::Statement rows = site.session()->prepare(
      "SELECT Classid FROM ArticleClass WHERE Classid = ?1 OR ',' || ParentPath || ',' LIKE "
      "'%,' || ?1 || ',%'",
      kSource);
  rows.bindKey(1, classId);
  std::vector<int64_t> ids;
  while (rows.step()) ids.push_back(db::columnInt(rows, 0));
  return ids;
}

struct Found {
  std::u16string title, link, className, date, excerpt;
};

class ResultRows {
 public:
  ResultRows(SitePage& site, std::vector<std::u16string> pieces, search::SearchField field)
      : site_(site), pieces_(std::move(pieces)), field_(field) {}

  Found read(int64_t articleId) {
    db::Statement row = site_.site().session()->prepare(
        "SELECT Title, Classid, UpdateTime, Summary, Content, Author, Editor, filepath, filename, "
        "LayoutPath FROM Article WHERE ArticleID = ?1",
        kSource);
    row.bindKey(1, articleId);
    Found found;
    // An id that the index returned but the table no longer has gives a Found of empty strings,
    // and that is still written as a list item.
    if (!row.step()) return found;
    auto text = [&](int column) { return fromUtf8(db::columnText(row, column)); };
    const std::u16string title = search::plainText(text(0));
    found.title = markKeyword(title, pieces_);
    found.className = escapeMarkup(className(db::columnInt(row, 1)));
    // Only the first ten characters of UpdateTime's text are kept.
    found.date = escapeMarkup(text(2).substr(0, 10));
    std::u16string layout = text(9);
    // With no LayoutPath the published file is taken to end in ".html". Example: sitePath "/",
    // filepath "news", filename "12" and an empty layout give "/news/12.html".
    std::u16string extension = layout.empty() ? u"html" : render::pageExtension(layout);
    found.link = escapeMarkup(site_.sitePath() + text(7) + u"/" + text(8) + u"." + extension);
    std::u16string about;
    // For an Author or Editor search the matching name leads the excerpt, so the marked keyword
    // shows where it was found.
    switch (field_) {
      case search::SearchField::Author:
        about = u"作者：" + text(5) + u" ";
        break;
      case search::SearchField::Editor:
        about = u"编辑：" + text(6) + u" ";
        break;
      default:
        break;
    }
    std::u16string summary = search::plainText(text(3));
    // A Content search always excerpts the content, where the keyword was found. Other fields fall
    // back to the content only when the summary is blank.
    if (field_ == search::SearchField::Content || trimmed(summary).empty()) {
      summary = search::plainText(text(4));
    }
    found.excerpt = markKeyword(about, pieces_) + keywordExcerpt(summary, pieces_, kExcerptWidth);
    return found;
  }

 private:
  // Each class name is read once per ResultRows and then served from classNames_, and a class with
  // no row caches an empty name. The returned reference stays valid because std::map does not move
  // its elements on insert.
  const std::u16string& className(int64_t classId) {
    auto known = classNames_.find(classId);
    if (known != classNames_.end()) return known->second;
    db::Statement row = site_.site().session()->prepare(
        "SELECT ClassName FROM ArticleClass WHERE Classid = ?1", kSource);
    row.bindKey(1, classId);
    return classNames_[classId] = row.step() ? fromUtf8(db::columnText(row, 0)) : u"";
  }

  SitePage& site_;
  std::vector<std::u16string> pieces_;
  search::SearchField field_;
  std::map<int64_t, std::u16string> classNames_;
};

}  // namespace

void searchPage(LocalPage& page) {
  SitePage site(page);
  Request& request = site.request();
  const std::u16string keyword = trimmed(request.item(u"keyword"));
  const std::u16string fieldName = request.item(u"Field");
  // An empty Field means a title search. A Field that matches no entry, even ignoring case, leaves
  // field null and ends with a message.
  const FieldChoice* field = &kFields[0];
  if (!fieldName.empty()) {
    field = nullptr;
    for (const FieldChoice& f : kFields) {
      if (rt::LCase(f.name) == rt::LCase(fieldName)) field = &f;
    }
  }
  if (!field) {
    site.showMessage(u"搜索", u"请选择搜索范围：信息标题、信息内容、信息作者或编辑姓名。");
    return;
  }
  search::SearchQuery query{.field = field->field, .classes = {}, .keyword = keyword};
  const std::u16string classText = trimmed(request.item(u"Classid"));
  std::optional<int64_t> classId;
  // A Classid that is given but is not a whole number from 1 to INT32_MAX, or that names no class,
  // refuses the search instead of searching every class.
  if (!classText.empty()) {
    classId = wholeNumber(classText, 1, INT32_MAX);
    if (classId) query.classes = classWithSubclasses(site.site(), *classId);
    if (query.classes.empty()) {
      site.showMessage(u"搜索", u"所选栏目不存在，请重新选择栏目。");
      return;
    }
  }
  // The class is checked before the keyword, so a bad class is reported first. A keyword equal to
  // the literal text compared here counts as no keyword.
  if (keyword.empty() || keyword == u"关键字") {
    site.showMessage(u"搜索", u"请输入要搜索的关键字。");
    return;
  }
  // The length is counted in UTF-16 units of the trimmed keyword.
  if (keyword.size() > kMaxKeywordLength) {
    site.showMessage(u"搜索", u"关键字太长，请不要超过" +
                                  fromUtf8(std::to_string(kMaxKeywordLength)) + u"个字。");
    return;
  }

  std::unique_ptr<search::SearchIndex> index = search::openSearchIndex(site.site());
  // A missing or malformed page number means page 1.
  const int64_t asked = wholeNumber(request.item(u"page"), 1, INT32_MAX).value_or(1);
  search::SearchHits hits = index->find(query, (asked - 1) * kSearchPageSize, kSearchPageSize);
  // The page count rounds up. 45 hits make (45 + 19) / 20 = 3 pages, so asking for page 5 shows
  // page 3, found again from offset 40. With no hits, pages is 0 and current stays as asked.
  const int64_t pages = (hits.total + kSearchPageSize - 1) / kSearchPageSize;
  int64_t current = asked;
  if (pages > 0 && asked > pages) {
    current = pages;
    hits = index->find(query, (current - 1) * kSearchPageSize, kSearchPageSize);
  }

  site.writeTop(u"搜索结果");
  const std::vector<std::u16string> pieces = search::keywordPieces(keyword);
  site.write(u"<p class=\"searchsum\">搜索“" + escapeMarkup(keyword) + u"”：共找到 <b>" +
             fromUtf8(std::to_string(hits.total)) + u"</b> 条信息</p>\n");
  if (hits.articles.empty()) {
    site.write(u"<p class=\"message\">没有找到与“" + escapeMarkup(keyword) +
               u"”相符的信息，请换一个关键字再试。</p>\n");
  } else {
    // pieces is the split keyword used to mark matches in titles and excerpts.
    ResultRows rows(site, pieces, field->field);
    site.write(u"<ul class=\"searchlist\">\n");
    for (int64_t id : hits.articles) {
      Found found = rows.read(id);
      site.write(u"<li><a class=\"searchtitle\" href=\"" + found.link + u"\" target=\"_blank\">" +
                 found.title + u"</a> <span class=\"searchclass\">[" + found.className +
                 u"]</span> <span class=\"searchdate\">" + found.date +
                 u"</span><div class=\"searchsummary\">" + found.excerpt + u"</div></li>\n");
    }
    site.write(u"</ul>\n");
    // For the page bar's links the keyword is percent-encoded in the site's charset, not in UTF-8.
    // Classid stays empty there when the request had none, and Field takes the table's spelling.
    std::string bytes = encodeText(keyword, site.charset());
    std::u16string address = site.cgiPath() + u"search.asp?Field=" + std::u16string(field->name) +
                             u"&Classid=" +
                             (classId ? fromUtf8(std::to_string(*classId)) : std::u16string()) +
                             u"&keyword=" + fromUtf8(percentEncode(bytes));
    writeDynamicPageBar(page, address, current, hits.total, kSearchPageSize, u"条信息");
  }
  site.writeBottom();
}

}  // namespace vaxor::web
