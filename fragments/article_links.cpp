/*
 * Builds links from an article page to other published articles. neighbour runs one query for the
 * nearest article before or after `ArticleID` in the same class, and the two public wrappers only
 * choose the guard label and the side. Zolt_Relation turns the keyword list it receives into a
 * LIKE condition over A.KeyVAX, then overwrites the list variable with the links it finds. Both
 * paths take a title width from titleWidth, cut the shown title with cutTitle, and build the
 * address as SitePath + filepath + "/" + filename + "." + template extension, passed through
 * attributeText.
 */
#include "fragments/article_links.h"

#include <vector>

#include "fragments/numbers.h"
#include "frame/frame.h"
#include "frame/keyword_list.h"
#include "frame/text_helpers.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/markup_escapes.h"
#include "host/runtime.h"

namespace vaxor::fragments {
namespace {

// Returned in place of a link when no neighbouring article matches.
constexpr std::u16string_view kNone = u"没有";

// A title width from a page or tag: 0 to 255, anything else 50.
int32_t titleWidth(const Variant& value) {
  // Example: "20" gives 20 and "300" gives 50. Text that wholeNumber cannot read also falls back
  // to 50.
  auto width = wholeNumber(value);
  return width && *width >= 0 && *width <= 255 ? static_cast<int32_t>(*width) : 50;
}

// The part of a template path after its last "." (the whole path when it has none).
std::u16string afterLastDot(const std::u16string& path) {
  // Example: "Templates/article.htm" gives "htm". A path ending in "." gives an empty string,
  // which only Zolt_Relation replaces by "html".
  auto dot = path.rfind(u'.');
  return dot == std::u16string::npos ? path : path.substr(dot + 1);
}

// A stored title inside a single-quoted attribute: only the apostrophe could end it early.
std::u16string attributeText(const Variant& value) {
  // Only the apostrophe is replaced, because every href and title built in this file is wrapped in
  // single quotes.
  return rt::Replace(rt::text(value), u"'", u"&#39;");
}

// Articles whose keyword list carries one of the keywords, in either form of list.
std::u16string keywordCondition(const std::vector<std::u16string>& keywords) {
  // Each keyword gets two LIKE tests, one for the ",a," form and one for the "|a|" form, and all
  // of them are OR-ed. Example: {a, b} gives "((…like '%,a,%' or …like '%|a|%') or (…'%,b,%' or
  // …'%|b|%'))". The outer parentheses keep the OR group apart from the surrounding ANDs.
  // Zolt_Relation returns before calling this with an empty list, so "()" never reaches a
  // statement.
  std::u16string condition = u"(";
  for (std::size_t i = 0; i < keywords.size(); ++i) {
    // sqlLikeValue escapes each keyword before it is placed inside the quoted pattern.
    const std::u16string value = db::sqlLikeValue(keywords[i]);
    if (i > 0) condition += u" or ";
    condition += u"(A.KeyVAX like '%," + value + u",%' or A.KeyVAX like '%|" + value + u"|%')";
  }
  return condition + u")";
}

// A stored title cut to the width without a suffix, as Zolf_gotTopic cuts it.
std::u16string cutTitle(const Variant& title, int32_t width) {
  // The empty third argument makes gotTopic add no suffix when it shortens the title.
  return frame::gotTopic(rt::text(title), width, u"");
}

}  // namespace

Variant ArticleLinks::neighbour(std::u16string_view label, Side side, const Variant& TitleLen,
                                const Variant& ArticleID, const Variant& classid) {
  // result is only assigned inside the guarded body, so it stays a default Variant when the body
  // stops before either assignment.
  Variant result;
  frame_.guard(label, [&] {
    // Both ids go through sqlIntegerText before they are pasted into the statement text.
    const std::u16string inClass = db::sqlIntegerText(classid);
    const std::u16string id = db::sqlIntegerText(ArticleID);
    // Previous takes the largest lower id (DESC) and Next the smallest higher id (ASC), each
    // limited by Top 1 to undeleted, passed articles of the same class. Example: ids 35, 38, 41
    // and 50 with ArticleID 40 give 38 as previous and 41 as next.
    const std::u16string statement =
        side == Side::Previous
            ? u"Select Top 1 A.ArticleID,A.Title,A.Author,A.UpdateTime,A.Hits,a.layoutPath,"
              u"a.filepath,a.filename From Article A  Where Deleted=0 and Passed<>0 and Classid=" +
                  inClass + u" and ArticleID<" + id + u" order by ArticleID DESC"
            : u"Select Top 1 A.ArticleID,A.Title,A.Author,A.UpdateTime,A.Hits,A.layoutPath,"
              u"a.filepath,a.filename From Article A Where Deleted=0 and Passed<>0 and Classid=" +
                  inClass + u" and ArticleID>" + id + u" order by ArticleID ASC";
    db::Recordset rs;
    rs.open(statement, frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    const int32_t width = titleWidth(TitleLen);
    if (rs.eof()) {
      result = Variant(kNone);
    } else {
      // An empty layoutPath gives "html". Otherwise the text after its last dot becomes the
      // extension.
      const std::u16string layout = rt::text(rs.field(u"layoutPath"));
      result =
          Variant(u"<a href='" +
                  attributeText(rt::text(frame_.config.SitePath) + rt::text(rs.field(u"filepath")) +
                                u"/" + rt::text(rs.field(u"filename")) + u"." +
                                (layout.empty() ? u"html" : afterLastDot(layout))) +
                  u"'>" + cutTitle(rs.field(u"Title"), width) + u"</a>");
    }
    rs.close();
  });
  return result;
}

Variant ArticleLinks::Zolt_ShowPrevArticle(const Variant& TitleLen, const Variant& ArticleID,
                                           const Variant& classid) {
  // The label is passed to frame_.guard to name this call.
  return neighbour(u"zolcode.zolt_showprevarticle", Side::Previous, TitleLen, ArticleID, classid);
}

Variant ArticleLinks::Zolt_ShowNextArticle(const Variant& TitleLen, const Variant& ArticleID,
                                           const Variant& classid) {
  return neighbour(u"zolcode.zolt_showNextArticle", Side::Next, TitleLen, ArticleID, classid);
}

void ArticleLinks::Zolt_Relation(Variant& key, const Variant& RelationNum,
                                 const Variant& RelationTitleLen, const Variant& ArticleID) {
  frame_.guard(u"zolcode.zolt_relation", [&] {
    const std::u16string keyText = rt::text(key);
    // rt::Mid starts at position 2 and takes Len-2 characters, which strips the wrapping separator
    // on each side of ",a,b," before keywordsOf splits the list.
    const std::u16string list = rt::Mid(keyText, 2, rt::Len(keyText) - 2);
    const std::vector<std::u16string> keywords = frame::keywordsOf(list);
    // With no keywords the list variable is emptied and no query runs.
    if (keywords.empty()) {
      key = Variant(u"");
      return;
    }
    const std::u16string id = db::sqlIntegerText(ArticleID);
    const auto count = wholeNumber(RelationNum);
    // Only 1 to 100 is used as given. Example: 0 or 150 fall back to "Select Top 5 ". Both
    // prefixes are followed by the column list, which starts with a space.
    const std::u16string limit = count && *count > 0 && *count <= 100
                                     ? u"select top " + rt::CStr(Variant::number(*count))
                                     : u"Select Top 5 ";
    db::Recordset rs;
    // The article itself is left out, and the newest ids come first.
    rs.open(limit +
                u" A.ArticleID,A.Title,A.Author,A.UpdateTime,A.Hits,A.filename,A.filepath,"
                u"a.LayoutPath  From Article A Where A.Deleted=0 and A.Passed<>0 and " +
                keywordCondition(keywords) + u" and A.ArticleID<>" + id +
                u" Order by A.ArticleID desc",
            frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    const int32_t width = titleWidth(RelationTitleLen);
    const std::u16string sitePath = rt::text(frame_.config.SitePath);
    // Column positions are looked up once here, so each row is read by index inside the loop.
    const int titleColumn = rs.requireColumn(u"Title");
    const int folderColumn = rs.requireColumn(u"filepath");
    const int fileColumn = rs.requireColumn(u"filename");
    const int layoutColumn = rs.requireColumn(u"LayoutPath");
    std::u16string links;
    for (; !rs.eof(); rs.moveNext()) {
      std::u16string extension = afterLastDot(rt::text(rs.field(layoutColumn)));
      // Covers both an empty LayoutPath and one ending in ".".
      if (extension.empty()) extension = u"html";
      const Variant& title = rs.field(titleColumn);
      // The title attribute carries the whole stored title, while the link text is cut to the
      // width. Each link starts with "·" and ends with a line break.
      links += u"·<a href='" +
               attributeText(sitePath + rt::text(rs.field(folderColumn)) + u"/" +
                             rt::text(rs.field(fileColumn)) + u"." + extension) +
               u"' title='信息标题：" + attributeText(rt::text(title)) + u"'>" +
               cutTitle(title, width) + u"</a><br>";
    }
    rs.close();
    // The variable is overwritten only after the loop, and with no matching rows it becomes an
    // empty string.
    key = Variant(std::move(links));
  });
}

}  // namespace vaxor::fragments
