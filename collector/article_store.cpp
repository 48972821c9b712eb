/*
 * Writes harvested articles into the site database. prepare works out the keywords and the file
 * name. storeFirstPage inserts a new Article row and returns its identity, and appendPage adds a
 * page to an existing row's Content. Both clear ToHtml on the project's class within the same
 * transaction. A caller uses worthStoring to decide whether to store at all, and for a first page
 * calls prepare before storeFirstPage.
 */
#include "collector/article_store.h"

#include "collector/keywords.h"
#include "frame/frame.h"
#include "frame/text_helpers.h"
#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/transaction.h"
#include "host/runtime.h"
#include "publish/file_names.h"

namespace vaxor::collector {
namespace {

Variant value(std::u16string s) { return Variant(std::move(s)); }

}  // namespace

// Copies the nine Cinfo columns as Variants without conversion, so a Null in the project row is
// stored as Null.
ProjectArticleSettings ProjectArticleSettings::fromRow(db::Recordset& cinfo) {
  ProjectArticleSettings s;
  s.Classid = cinfo.field(u"Classid");
  s.LayoutID = cinfo.field(u"LayoutID");
  s.LayoutPath = cinfo.field(u"LayoutPath");
  s.ClassPath = cinfo.field(u"ClassPath");
  s.PaginationType = cinfo.field(u"PaginationType");
  s.MaxCharPerPage = cinfo.field(u"MaxCharPerPage");
  s.CinfoCheck = cinfo.field(u"CinfoCheck");
  s.KeyVAX = cinfo.field(u"KeyVAX");
  s.IsLink = cinfo.field(u"IsLink");
  return s;
}

ArticleStore::Prepared ArticleStore::prepare(const HarvestedArticle& article,
                                             const ProjectArticleSettings& project) {
  Prepared p;
  p.now = frame_.now();
  p.keywords = project.KeyVAX;
  // "AutoKey" derives keywords from the title, author and body joined end to end; any other KeyVAX
  // value is stored as the keywords unchanged.
  if (rt::text(project.KeyVAX) == u"AutoKey") {
    p.keywords = value(keywords_.find(article.title + article.author + article.body, u""));
  }
  // The name is built from the same timestamp that becomes UpdateTime, together with the class.
  p.fileName = fileNames_.makeFileName(p.now, project.Classid);
  return p;
}

bool ArticleStore::worthStoring(const HarvestedArticle& article, bool failurePending) {
  // A title counts only when no failure is pending, but a body always counts. For example, title
  // "A" with an empty body and a pending failure gives false, while a non-empty body gives true.
  return (!failurePending && !article.title.empty()) || !article.body.empty();
}

Variant ArticleStore::storeFirstPage(const HarvestedArticle& article,
                                     const ProjectArticleSettings& project,
                                     const Prepared& prepared) {
  db::Connection& site = frame_.site();
  // The insert, the identity query and the class mark all run inside this transaction, and it is
  // committed only after all three.
  db::Transaction transaction(site);
  db::Recordset row;
  // Opened only to obtain an updatable keyset for addNew; the row the query selects is never read.
  row.open(u"select top 1 * from article", site, db::kCursorKeyset, db::kLockOptimistic);
  row.addNew();
  const Variant zero(0);
  const Variant none(u"");
  row.setField(u"InfoType", Variant(1));
  row.setField(u"Classid", project.Classid);
  row.setField(u"SpecialID", Variant(u"0"));
  row.setField(u"Title", value(frame::checkStr(article.title)));
  row.setField(u"TitleFontColor", none);
  row.setField(u"TitleFontType", zero);
  row.setField(u"Content", value(frame::checkcStr(article.body)));
  row.setField(u"KeyVAX", prepared.keywords);
  row.setField(u"filepath", project.ClassPath);
  row.setField(u"Author", value(frame::checkStr(article.author)));
  row.setField(u"CopyFrom", value(frame::checkStr(article.source)));
  row.setField(u"PaginationType", project.PaginationType);
  row.setField(u"MaxCharPerPage", project.MaxCharPerPage);
  row.setField(u"filename", value(prepared.fileName));
  row.setField(u"IncludePic", Variant(article.files.empty() ? 0 : 1));
  row.setField(u"UpdateTime", Variant(prepared.now));
  row.setField(u"DefaultPicUrl", value(article.listPicture));
  row.setField(u"InfoPicUrl", none);
  row.setField(u"UploadFiles", value(article.files));
  // The editor is the session's trimmed "Admin" value, passed through checkStr like the other
  // harvested texts.
  row.setField(u"Editor", value(frame::checkStr(rt::Trim(rt::text(frame_.session().get(u"Admin"))))));
  row.setField(u"Passed", project.CinfoCheck);
  row.setField(u"IsLink", project.IsLink);
  // The counters and flags of a new article all start at 0.
  for (std::u16string_view zeroField : {u"OnTop", u"Hits", u"Hot", u"Elite", u"Stars"}) {
    row.setField(zeroField, zero);
  }
  row.setField(u"InfoLevel", Variant(u"0"));
  row.setField(u"Summary", none);
  row.setField(u"SubTitle", none);
  row.setField(u"LayoutID", project.LayoutID);
  // The publish date is set only when the list page's value parses as a date; otherwise the column
  // is left to its default.
  if (rt::IsDate(article.publishDate)) {
    row.setField(u"PublishDate", Variant(rt::CDate(article.publishDate)));
  }
  row.setField(u"ComeURL", value(frame::checkStr(article.address)));
  // The eight extras map to columns by position: extra[0] to add1, up to extra[7] to add8.
  for (std::size_t i = 0; i < article.extra.size(); ++i) {
    row.setField(u"add" + rt::CStr(Variant(static_cast<int32_t>(i + 1))), value(article.extra[i]));
  }
  row.setField(u"LayoutPath", project.LayoutPath);
  row.update();
  row.close();
  // Read on the same connection after the update and before the commit, to get the ArticleID just
  // inserted.
  const Variant id = site.execute(u"SELECT @@IDENTITY AS ArticleID")->field(u"ArticleID");
  markClassForPublishing(project);
  transaction.commit();
  return id;
}

bool ArticleStore::appendPage(const Variant& articleId, const HarvestedArticle& article,
                              const ProjectArticleSettings& project) {
  db::Connection& site = frame_.site();
  db::Transaction transaction(site);
  db::Recordset row;
  // The id passes through CLng, so only a whole number enters the query.
  row.open(u"select * from article where articleid=" + rt::CStr(Variant(rt::CLng(articleId))),
           site, db::kCursorKeyset, db::kLockOptimistic);
  // Returns false without committing when the article no longer exists.
  if (row.eof()) return false;
  const std::u16string stored = rt::text(row.field(u"UploadFiles"));
  // For example, stored "a.jpg" and new "b.jpg" give "a.jpg|b.jpg"; with nothing stored, the new
  // list is used alone.
  const std::u16string files = stored.empty() ? article.files : stored + u"|" + article.files;
  // Apostrophes in the stored content become &#39;, then the "[NextPage]" mark and the cleaned new
  // body are appended.
  const std::u16string body = rt::Replace(rt::text(row.field(u"Content")), u"'", u"&#39;") +
                              u"[NextPage]" + frame::checkcStr(article.body);
  row.setField(u"IncludePic", Variant(files.empty() ? 0 : 1));
  // Once any page is appended, the pagination type becomes 2, whatever the project set on the
  // first page.
  row.setField(u"PaginationType", Variant(2));
  row.setField(u"UploadFiles", value(files));
  row.setField(u"Content", value(body));
  row.update();
  row.close();
  markClassForPublishing(project);
  transaction.commit();
  return true;
}

// Clears ToHtml for the project's class; the class id also goes through CLng.
void ArticleStore::markClassForPublishing(const ProjectArticleSettings& project) {
  frame_.site().execute(u"update ArticleClass Set ToHtml=0 where Classid=" +
                        rt::CStr(Variant(rt::CLng(project.Classid))));
}

}  // namespace vaxor::collector
