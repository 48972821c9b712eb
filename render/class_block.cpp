/*
 * Renders the class block. Zolt_AutoJC turns its options into whole numbers, and selection builds
 * the statement that picks the classes and their order. Each row then fills a copy of the item
 * template, with its name, folder, link, picture and readme passed through neutralizeTags, and the
 * item goes into a ColumnGrid in frame_.classBlockOutput. All of this runs under frame_.guard.
 * selection uses parentOf and noteMissingParent when the classes are found through the parent.
 */
#include "render/class_block.h"

#include <optional>

#include "frame/frame.h"
#include "frame/publish_context.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/page/values.h"
#include "host/runtime.h"
#include "markup/tag_guard.h"
#include "render/article_item.h"
#include "render/class_block_support.h"
#include "render/list_pages.h"

namespace vaxor::render {
namespace {

constexpr std::u16string_view kSelectClasses = u"select * from ArticleClass where ";

// The class page below the site path: the bare folder without a template, else its index page
// with the template's extension.
std::u16string classPage(const Variant& filepath, const Variant& layoutPath) {
  // A null LayoutPath gives the bare folder, such as "news". Otherwise the result is "news/index."
  // plus the extension pageExtension takes from the template path.
  if (layoutPath.isNull()) return rt::text(filepath);
  return rt::text(filepath) + u"/index." + pageExtension(rt::text(layoutPath));
}

void replaceIfPresent(std::u16string& item, std::u16string_view tag, std::u16string_view value) {
  if (item.find(tag) != std::u16string::npos) item = rt::Replace(item, tag, value);
}

}  // namespace

Variant ClassBlock::parentOf(std::u16string_view classId) {
  db::Recordset rs;
  // classId is the text of a whole number from selection, so only a number's text reaches the
  // statement.
  rs.open(std::u16string(kSelectClasses) + u"Classid=" + std::u16string(classId), frame_.site(),
          db::kCursorKeyset, db::kLockReadOnly);
  Variant parent = rs.field(u"ParentID");
  rs.close();
  return parent;
}

void ClassBlock::noteMissingParent() {
  frame_.response().Write(u"<font color=red>(所调用的栏目模块中引用的父级栏目不存在)</font>");
  Session& session = frame_.session();
  // Appends to the session's PublishError, keeping the messages written before.
  session.set(u"PublishError", Variant(rt::text(session.get(u"PublishError")) +
                                       rt::text(frame_.currentClass.ClassName) + u"栏目：" +
                                       u" 所调用的栏目模块中引用的父级栏目不存在。" + u"<br>"));
}

std::u16string ClassBlock::selection(int32_t classId, const Variant& jcOnly,
                                     const Variant& jcElite, const Variant& jcOrderType) {
  const std::u16string id = rt::CStr(Variant(classId));
  // Class 0 lists the top-level classes ordered by RootID; every other list starts out ordered by
  // OrderID.
  std::u16string sortField = classId == 0 ? u"RootID" : u"OrderID";
  std::u16string sql(kSelectClasses);
  if (optionIs(jcOnly, 1)) {
    sql += u"Classid=" + id;
  } else if (optionIs(jcOnly, 2)) {
    // IDs read from the database go through sqlIntegerText before they join the statement.
    sql += u"ParentID=" + db::sqlIntegerText(parentOf(id));
  } else if (optionIs(jcOnly, 3)) {
    sql += u"Classid=" + db::sqlIntegerText(parentOf(id));
  } else if (optionIs(jcOnly, 4)) {
    const std::u16string parentId = db::sqlIntegerText(parentOf(id));
    db::Recordset parent;
    parent.open(std::u16string(kSelectClasses) + u"Classid=" + parentId, frame_.site(),
                db::kCursorKeyset, db::kLockReadOnly);
    // A missing parent leaves the condition "1=0", which lists nothing but keeps the statement
    // whole for the order clause appended below.
    if (parent.eof()) {
      sql += u"1=0";
      noteMissingParent();
    } else {
      const Variant grandparent = parent.field(u"ParentID");
      sql += u"ParentID=" + db::sqlIntegerText(grandparent);
      // A grandparent of 0 makes the parent top-level, so its siblings are ordered by RootID, like
      // the children of class 0.
      if (rt::text(grandparent) == u"0") sortField = u"RootID";
    }
    parent.close();
  } else {
    sql += u"ParentID=" + id;
  }
  if (optionIs(jcElite, 1)) sql += u" and IsElite<>0";
  // orderDirection admits only asc or desc, so nothing else from the option reaches the statement.
  sql += u" order by " + sortField + u" " + orderDirection(jcOrderType);
  return sql;
}

void ClassBlock::Zolt_AutoJC(Variant&, Variant&, Variant& jcWebContent, Variant& jcClassID,
                             Variant& jcOnly, Variant& jcElite, Variant& jcShowCols,
                             Variant& jcOrderType, Variant& jcImgWidth, Variant& jcImgHeight) {
  frame_.guard(u"zolcode.zolt_autojc", [&] {
    // Empty options take the defaults 0 and 1, and anything else goes through CLng. The caller
    // sees the normalized values because these are references.
    jcClassID = wholeNumberOr(jcClassID, 0);
    jcShowCols = wholeNumberOr(jcShowCols, 1);
    const int32_t classId = jcClassID.integer();
    const std::u16string sql = selection(classId, jcOnly, jcElite, jcOrderType);

    const std::u16string sitePath = rt::text(frame_.config.SitePath);
    // [SitePath] is replaced in the template once, before any class values are inserted, so a
    // class text that holds it stays literal.
    const std::u16string itemTemplate = rt::Replace(rt::text(jcWebContent), u"[SitePath]", sitePath);
    const PictureSize size{rt::text(jcImgWidth), rt::text(jcImgHeight)};
    std::u16string& block = frame_.classBlockOutput;
    ColumnGrid grid(jcShowCols.integer());
    grid.begin(block);

    db::Recordset rs;
    rs.open(sql, frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    const int cId = rs.requireColumn(u"Classid"), cName = rs.requireColumn(u"ClassName"),
              cFolder = rs.requireColumn(u"filepath"), cLayout = rs.requireColumn(u"LayoutPath"),
              cLink = rs.requireColumn(u"LinkUrl"), cPicture = rs.requireColumn(u"ClassPicUrl"),
              cReadme = rs.requireColumn(u"Readme");
    // The count is for jcClassID, not for the row's class, so one query serves every item. It runs
    // only when an item shows the sum.
    std::optional<std::u16string> articleSum;  // the same for every item: counted once
    int32_t number = 1;
    for (; !rs.eof(); rs.moveNext()) {
      std::u16string item = itemTemplate;
      const std::u16string page =
          markup::neutralizeTags(classPage(rs.field(cFolder), rs.field(cLayout)));
      const std::u16string linkUrl = markup::neutralizeTags(rt::text(rs.field(cLink)));
      // An empty LinkUrl falls back to the site path plus the class page.
      const std::u16string link = linkUrl.empty() ? sitePath + page : linkUrl;
      const std::u16string picture = markup::neutralizeTags(rt::text(rs.field(cPicture)));
      replaceIfPresent(item, u"[ShowClassLink]", link);
      replaceIfPresent(item, u"[ShowClassName]", markup::neutralizeTags(rt::text(rs.field(cName))));
      replaceIfPresent(item, u"[ShowClassID]", rt::text(rs.field(cId)));
      replaceIfPresent(item, u"[ShowClassArr]", rt::CStr(Variant(number)));
      if (item.find(u"[ShowClassArticleSum]") != std::u16string::npos) {
        if (!articleSum) {
          // Tells the current publish context, when there is one, before the count reads Article.
          if (auto* context = frame::PublishContext::current()) context->readsEveryArticle();
          db::Recordset count;
          // jcClassID is already a whole number here, so its text is a number's text.
          count.open(u"select count(*) from Article where Classid=" + rt::CStr(jcClassID),
                     frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
          articleSum = rt::text(count.field(0));
          count.close();
        }
        item = rt::Replace(item, u"[ShowClassArticleSum]", *articleSum);
      }
      if (item.find(u"[ShowClassImg]") != std::u16string::npos) {
        item = rt::Replace(item, u"[ShowClassImg]", classPicture(picture, sitePath, link, size));
      }
      replaceIfPresent(item, u"[ShowClassImgUrl]", sitePath + picture);
      replaceIfPresent(item, u"[ShowContent]", markup::neutralizeTags(rt::text(rs.field(cReadme))));
      grid.addCell(block, item);
      grid.breakFullRow(block);
      // [ShowClassArr] counts items from 1 in statement order.
      ++number;
    }
    rs.close();
    // The grid is closed even when the statement gave no rows.
    grid.end(block);
  });
}

}  // namespace vaxor::render
