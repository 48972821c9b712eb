/*
 * Publishes class index pages and hands their folders, names and pictures to FTP mirroring.
 * Zolt_Makeclass picks the classes with classQuery, opens them with a keyset cursor and, for each
 * row, publishClass reads the template, fills the tags, expands the labels and writes the index
 * file, after which the row is marked and its parts are added to the Run's lists. The mirror calls
 * come only after every row. A redirection raised while writing is held in the Run and thrown
 * again only once the guard has finished.
 */
#include "publish/class_pages.h"

#include "frame/frame.h"
#include "frame/publish_context.h"
#include "ftp/mirror.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"
#include "labels/label_expander.h"
#include "output/page_writer.h"
#include "output/sub_site.h"
#include "publish/class_page_tags.h"
#include "publish/page_support.h"
#include "publish/template_cache.h"

namespace vaxor::publish {
namespace {

constexpr std::u16string_view kListSeparator = u"|$";

void appendToSessionText(Session& session, std::u16string_view key, std::u16string_view entry) {
  // The session value is read as text and the entry is appended to it, so entries pile up across
  // classes.
  session.set(key, Variant(rt::text(session.get(key)) + std::u16string(entry)));
}

}  // namespace

// One call: the page number asked for, the columns of the class rows, the lists for mirroring
// and the root class names read so far.
class ClassPages::Run {
 public:
  // `redirected` refers to the flag owned by Zolt_Makeclass, so it is still readable after the
  // guarded block ends.
  Run(frame::Frame& frame, int32_t pageNumber, bool& redirected)
      : frame(frame), pageNumber(pageNumber), redirected(redirected) {}

  // Column indexes are looked up once here and then used for every row; they are -1 until this is
  // called.
  void findColumns(db::Recordset& rs) {
    id = rs.requireColumn(u"Classid");
    folder = rs.requireColumn(u"filepath");
    name = rs.requireColumn(u"ClassName");
    layoutPath = rs.requireColumn(u"LayoutPath");
    rootId = rs.requireColumn(u"RootID");
    picture = rs.requireColumn(u"ClassPicUrl");
    published = rs.requireColumn(u"ToHtml");
  }

  // Runs a step that may send the browser to a page it wrote. The redirection ends the page at
  // once; the run goes on to mark the class and mirror what it wrote, and the end is taken up
  // when the run is over. A page ended for another reason (the browser left) stops here.
  template <class Step>
  void allowingRedirect(Step&& step) {
    try {
      step();
    } catch (const PageEnded&) {
      // Only an end that carries a redirect URL is held back; any other end passes straight
      // through.
      if (!frame.response().redirectUrl()) throw;
      redirected = true;
    }
  }

  frame::Frame& frame;
  const int32_t pageNumber;
  int id = -1, folder = -1, name = -1, layoutPath = -1, rootId = -1, picture = -1, published = -1;
  std::u16string folders, names, pictures;
  // Keyed by the root ID as SQL integer text, which rootClassName also puts into its query.
  std::unordered_map<std::u16string, std::u16string> rootNames;
  bool& redirected;
};

void ClassPages::Zolt_Makeclass(const Variant& classidcc, const Variant& Action,
                                const Variant& cPageNum) {
  bool redirected = false;
  frame_.guard(u"zolcode.zolt_Makeclass", [&] {
    Variant noTemplate(u"");
    subSite_.GetChildSiteInfo(noTemplate, Variant(0));
    const std::u16string query = classQuery(classidcc, Action);
    Run run(frame_, rt::CLng(cPageNum), redirected);
    // Called before any template is read for this run.
    support_.startRun();

    db::Recordset rs;
    rs.open(query, frame_.site(), db::kCursorKeyset, db::kLockOptimistic);
    run.findColumns(rs);
    Response& response = frame_.response();
    for (; !rs.eof(); rs.moveNext()) {
      // Called for every class row before its page is built.
      frame_.startPage();
      if (publishClass(run, rs)) {
        // The row is marked only when publishClass answers true, which includes a class with an
        // empty template path.
        rs.setField(run.published, Variant(1));
        rs.update();
        const std::u16string picture = rt::text(rs.field(run.picture));
        if (!picture.empty()) run.pictures += std::u16string(kListSeparator) + picture;
        // The remote tree repeats the site's, so a folder is mirrored where its pages are.
        run.folders += std::u16string(kListSeparator) + rt::text(frame_.config.SitePath) +
                       rt::text(rs.field(run.folder));
        // Each list starts with the separator, for example "|$/site/news|$/site/sport" for two
        // folders.
        run.names += std::u16string(kListSeparator) + rt::text(rs.field(run.name));
      }
      // Checked after each class, so a browser that has left ends the page before the remaining
      // rows.
      if (!response.IsClientConnected()) response.End();
    }
    rs.close();

    mirror_.MakeFTPFold(Variant(run.folders), Variant(run.names));
    // The same picture list is passed as both arguments.
    mirror_.MakeFTPFile(Variant(run.pictures), Variant(run.pictures));
    const Variant written = frame_.session().get(u"fpath");
    // The session's "fpath" value is passed as both arguments.
    mirror_.MakeFTPFile(written, written);
    mirror_.ClearFTPSession();
  });
  // The redirect is raised only after the rows are marked and the mirror calls have run.
  if (redirected) throw PageEnded{};
}

std::u16string ClassPages::classQuery(const Variant& classidcc, const Variant& Action) {
  // With "all" the class IDs are ignored and every class whose filepath is not empty is chosen.
  if (rt::text(Action) == u"all") return u"select * from articleclass where filepath<>''";
  const std::u16string ids = rt::text(classidcc);
  if (ids.empty()) {
    frame_.response().Write(u"没有选择生成栏目！");
    frame_.response().End();
  }
  if (ids.find(u',') != std::u16string::npos) {
    // Spaces are removed before the list goes through sqlIntegerList, so "3, 5" is read as "3,5".
    return u"select * from articleclass where Classid in (" +
           db::sqlIntegerList(Variant(rt::Replace(ids, u" ", u""))) + u")";
  }
  // A single ID passes through CLng and back to text, so only a whole number reaches the SQL.
  return u"select * from articleclass where Classid=" + rt::CStr(Variant(rt::CLng(classidcc)));
}

const std::u16string& ClassPages::rootClassName(Run& run, const Variant& rootId) {
  const std::u16string key = db::sqlIntegerText(rootId);
  auto found = run.rootNames.find(key);
  if (found != run.rootNames.end()) return found->second;
  db::Recordset rs;
  rs.open(
      u"select top 1 classname from articleclass where rootid =" + key + u" Order By ClassID Asc",
      frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
  // A root with no row gets an empty name, and that name is cached as well, so it is not queried
  // again.
  std::u16string name = rs.eof() ? std::u16string() : rt::text(rs.field(0));
  rs.close();
  // References to unordered_map elements stay valid when later inserts rehash the map, so the
  // returned reference stays usable for the run.
  return run.rootNames.emplace(key, std::move(name)).first->second;
}

bool ClassPages::publishClass(Run& run, db::Recordset& rs) {
  // The owner object lives for the whole call and is released on any exit from it.
  const frame::PublishContext::Owner owner(u"class", rt::CLng(rs.field(run.id)));
  ClassPageFacts facts{
      rs.field(run.id), rt::text(rs.field(run.folder)), rt::text(rs.field(run.name)), {}};
  facts.rootName = rootClassName(run, rs.field(run.rootId));
  const std::u16string layoutPath = rt::text(rs.field(run.layoutPath));
  Response& response = frame_.response();
  // A missing template path is reported but answers true, so the class is still marked and
  // mirrored.
  if (layoutPath.empty()) {
    noteProblem(facts.name, u"栏目：模板没有填写！");
    response.Write(u"<br><br>");
    response.Flush();
    return true;
  }
  std::shared_ptr<const std::u16string> templet = support_.readTemplate(layoutPath);
  if (!templet) {
    noteProblem(facts.name, u"栏目：模板不存在！");
    response.Write(u"<br><br>");
    response.Flush();
    return false;
  }
  publishPage(run, facts, layoutPath, *templet);
  response.Write(u"<br><br>");
  response.Flush();
  return true;
}

void ClassPages::publishPage(Run& run, const ClassPageFacts& facts,
                             const std::u16string& layoutPath, const std::u16string& templet) {
  const std::u16string extension = templateExtension(layoutPath);
  frame_.response().Write(facts.name + u"栏目：");
  std::u16string page = templet;
  tags_.fill(page, facts);
  Variant folder(facts.folder);
  Variant fileExt(extension);
  Variant classid = facts.classId;
  run.allowingRedirect(
      [&] { expander_.expand(page, folder, fileExt, classid, Variant(run.pageNumber)); });
  // A page number above 1 leaves the index file alone; the label expansion above is the only step
  // that runs.
  if (run.pageNumber != 0 && run.pageNumber != 1) return;
  std::u16string file = rt::text(frame_.config.SitePath) + facts.folder + u"/index." + extension;
  // The flag is true only for page 1, which per the header is the case that redirects to the page
  // written.
  run.allowingRedirect([&] { writer_.writeToHtml(file, page, run.pageNumber == 1); });
}

void ClassPages::noteProblem(const std::u16string& className, std::u16string_view problem) {
  const std::u16string line = className + std::u16string(problem);
  frame_.response().Write(line);
  // Each problem is also appended to the session's "PublishError" text, followed by two line
  // breaks.
  appendToSessionText(frame_.session(), u"PublishError", line + u"<br><br>");
}

}  // namespace vaxor::publish
