/*
 * Switches the frame's site settings between the main site and a sub-site, and rewrites a finished
 * page's class links to each top-level class's own domain. Both paths treat an empty, null, blank
 * or zero id as the main site and reuse the page-visible "rs" property as a fresh record set.
 * GetChildSiteInfo has to run before the page is built, since changeChildSiteInfo searches for
 * links that begin with the SitePath it leaves behind.
 */
#include "output/sub_site.h"

#include <memory>

#include "frame/frame.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"

namespace vaxor::output {
namespace {

// "a/b" becomes "a/b/", an empty text becomes "/".
std::u16string endingInSlash(std::u16string text) {
  if (!text.ends_with(u'/')) text.push_back(u'/');
  return text;
}

// "siteid" and the SiteId argument select the main site when they are 0 or empty.
bool selectsMainSite(const Variant& id) {
  // A non-blank string that is not numeric, or any nonzero number, selects a sub-site.
  if (id.isEmpty() || id.isNull()) return true;
  if (id.isString() && rt::Trim(id.str()).empty()) return true;
  return rt::IsNumeric(id) && rt::CDbl(id) == 0;
}

// The record set of the page-visible property `rs`, which these routines reuse as scratch.
db::Recordset& freshScratchRecordset(frame::Frame& frame) {
  // A new record set replaces whatever "rs" held, so each routine starts from a closed one.
  auto rs = std::make_shared<db::Recordset>();
  frame.props.rs = Variant(ObjectPtr(rs));
  return *rs;
}

}  // namespace

void SubSite::GetChildSiteInfo(Variant& LayoutPath, const Variant& SiteId) {
  Variant id = SiteId;
  // An explicit SiteId wins; only a main-site value falls back to the session's "siteid".
  if (selectsMainSite(id)) id = frame_.session().get(u"siteid");
  if (selectsMainSite(id)) {
    frame_.dbconnbegin(true);
    // Cleared so that the next switch takes the SitePath of that moment as the main site's folder.
    switched_ = false;
    return;
  }
  db::Recordset& rs = freshScratchRecordset(frame_);
  rs.open(u"Select * from site where id=" + db::sqlIntegerText(id), frame_.site(),
          db::kCursorKeyset, db::kLockReadOnly);
  if (rs.eof()) {
    rs.close();
    frame_.response().Write(u"不存在的站点");
    frame_.response().End();
  }
  frame::SiteConfig& config = frame_.config;
  LayoutPath = rs.field(u"sitelayoutpath");
  config.SiteName = rs.field(u"sitename");
  config.SiteUrl = Variant(endingInSlash(rt::text(rs.field(u"domainname"))));
  std::u16string current = rt::text(config.SitePath);
  // The legacy switch appended the sub-site folder to whatever SitePath held, so a second switch
  // in one page nested the folders; it now always starts from the main site's folder.
  if (!switched_ || current != switchedSitePath_) mainSitePath_ = endingInSlash(current);
  switchedSitePath_ = mainSitePath_ + endingInSlash(rt::text(rs.field(u"path")));
  config.SitePath = Variant(switchedSitePath_);
  switched_ = true;
  rs.close();
}

Variant SubSite::ChangeChildSiteInfo(Variant& strOutput) {
  if (selectsMainSite(frame_.session().get(u"siteid"))) return Variant();
  std::u16string output = rt::text(strOutput);
  changeChildSiteInfo(output);
  strOutput = Variant(std::move(output));
  return Variant();
}

void SubSite::changeChildSiteInfo(std::u16string& output) {
  if (selectsMainSite(frame_.session().get(u"siteid"))) return;
  db::Recordset& rs = freshScratchRecordset(frame_);
  rs.open(u"Select * from config", frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
  std::u16string mainPath = endingInSlash(rt::text(rs.field(u"SitePath")));
  // The main path always starts and ends with "/", so "site" becomes "/site/".
  if (!mainPath.starts_with(u'/')) mainPath.insert(0, 1, u'/');
  std::u16string mainUrl = endingInSlash(rt::text(rs.field(u"SiteUrl")));
  rs.close();

  // The outer join keeps top-level classes without a site row; their domain comes back empty, and
  // they take the main site's address.
  rs.open(
      u"SELECT site.*, ArticleClass.filepath FROM (site RIGHT OUTER JOIN ArticleClass ON "
      u"site.classid = ArticleClass.ClassID) WHERE (ArticleClass.ParentID = 0)",
      frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
  int domainColumn = rs.columnIndex(u"domainname");
  int folderColumn = rs.columnIndex(u"filepath");
  std::u16string sitePath = rt::text(frame_.config.SitePath);
  Response& response = frame_.response();
  for (; !rs.eof(); rs.moveNext()) {
    std::u16string domainName = rt::text(rs.field(domainColumn));
    std::u16string folder = rt::text(rs.field(folderColumn));
    std::u16string search = SafeURL(sitePath + folder);
    std::u16string replacement;
    if (!domainName.empty()) {
      std::u16string domain = endingInSlash(domainName);
      if (rt::LCase(rt::Left(domain, 4)) != u"http") domain.insert(0, u"http://");
      replacement = SafeURL(domain + folder);
    } else {
      replacement = SafeURL(mainUrl + mainPath + folder);
    }
    // Each mapping is written and flushed at once as a progress line while the page is rewritten.
    response.Write(search + u" -> " + replacement + u"<br>");
    output = rt::Replace(output, search, replacement);
    response.Flush();
  }
  rs.close();
}

std::u16string SubSite::SafeURL(std::u16string_view url) {
  std::u16string single = rt::Replace(url, u"//", u"/");
  // The legacy form repaired only "http:"; a secure address lost one of its slashes.
  return rt::Replace(rt::Replace(single, u"http:/", u"http://"), u"https:/", u"https://");
}

// The cleaned text is written back into the argument, and that same value is returned.
Variant SubSite::SafeURL(Variant& strUrl) {
  strUrl = Variant(SafeURL(rt::text(strUrl)));
  return strUrl;
}

}  // namespace vaxor::output
