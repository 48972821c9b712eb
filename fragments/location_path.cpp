/*
 * Builds location paths for class and special pages. Zolt_ShowPath loads the class row into
 * frame_.currentClass, walks the ancestors listed in ParentPath, and then appends an optional
 * special. Zolt_ShowPath2 and Zolt_Admin_ShowPath write their paths straight to the response. A
 * missing class or special, or a special the visitor may not view, is recorded in frame_.ErrMsg
 * and ends the call with a PassThrough ScriptError. The missing case also writes the error page
 * through messages_ before throwing.
 */
#include "fragments/location_path.h"

#include "fragments/message_pages.h"
#include "fragments/numbers.h"
#include "frame/frame.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/markup_escapes.h"
#include "host/runtime.h"

namespace vaxor::fragments {
namespace {

constexpr std::u16string_view kClassNotFound = u"<br><li>找不到指定的栏目</li>";
// The " >> " step placed between entries of the administration path.
constexpr std::u16string_view kPathStep = u"&nbsp;&gt;&gt;&nbsp;";

// Writes ids as decimal text for the statements and URLs.
std::u16string decimal(int64_t n) {
  return rt::CStr(Variant::number(n));
}

// The extension of the pages of a class template: the part after its last ".", or "html".
std::u16string classPageExtension(const std::u16string& layoutPath) {
  // Example: "Templates/class.asp" gives "asp", and a path without a dot gives "html".
  auto dot = layoutPath.rfind(u'.');
  return dot == std::u16string::npos ? u"html" : layoutPath.substr(dot + 1);
}

// What the administration lists searched for, by the field searched.
std::u16string searchDescription(const std::u16string& field, const std::u16string& keyword) {
  // Any field other than Content, Author or Editor is described as a title search.
  const std::u16string shown = u"<font color=red>" + keyword + u"</font>";
  if (field == u"Content") return u"内容含有 " + shown + u" 的信息";
  if (field == u"Author") return u"作者姓名中含有 " + shown + u" 的信息";
  if (field == u"Editor") return u"编辑姓名中含有 " + shown + u" 的信息";
  return u"标题中含有 " + shown + u" 的信息";
}

}  // namespace

void LocationPath::appendStep(std::u16string& path, const Variant& name, const Variant& folder,
                              const Variant& layoutPath, const std::u16string& linkType) const {
  const std::u16string layout = rt::text(layoutPath);
  // A link type of "0" or an empty template path gives the bare name. Otherwise linkType is placed
  // as raw text inside the opening tag, for example "target='_blank'".
  if (linkType == u"0" || layout.empty()) {
    path += rt::text(name);
    return;
  }
  path += u"<a href='" +
          attributeText(rt::text(frame_.config.SitePath) + rt::text(folder) + u"/index." +
                        classPageExtension(layout)) +
          u"' " + linkType + u">" + rt::text(name) + u"</a>";
}

// The error page receives every message recorded so far, not only this one. The throw stops the
// caller's remaining steps.
void LocationPath::stopWithErrorPage(std::u16string_view item) {
  frame_.FoundErr = true;
  frame_.ErrMsg += item;
  messages_.Zolt_WriteErrMsg(Variant(frame_.ErrMsg));
  throw ScriptError(err::PassThrough, u"");
}

void LocationPath::Zolt_ShowPath(Variant& Strpath, Variant& filepath, const Variant& classid,
                                 const Variant& SpecialID, const Variant& ShowType,
                                 const Variant& LinkType) {
  frame_.guard(u"zolcode.zolt_showpath", [&] {
    const int64_t id = requestId(classid);
    const int64_t specialId = requestId(SpecialID);
    const std::u16string separator = rt::text(ShowType);
    const std::u16string linkType = rt::text(LinkType);
    // With no class id the path is empty, but a special is still appended below.
    if (id <= 0) {
      Strpath = Variant(u"");
    } else {
      frame::CurrentClass& current = frame_.currentClass;
      {
        db::Recordset rs;
        rs.open(
            u"select ClassName,RootID,ParentID,Depth,ParentPath,Child,LayoutID,filepath,"
            u"LayoutPath From ArticleClass where Classid=" +
                decimal(id),
            frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
        // The error page and throw mean no code below ever reads an empty recordset.
        if (rs.eof()) stopWithErrorPage(kClassNotFound);
        filepath = rs.field(u"filepath");
        // Replaces the shared current class, which ClassBars later compares by RootID.
        current = frame::CurrentClass{rs.field(u"ClassName"),  rs.field(u"RootID"),
                                      rs.field(u"ParentID"),   rs.field(u"Depth"),
                                      rs.field(u"ParentPath"), rs.field(u"Child"),
                                      rs.field(u"LayoutID"),   rs.field(u"LayoutPath")};
        rs.close();
      }
      // Example: separator " > ", ancestors News and Sports, and current class Football give " >
      // News > Sports > Football".
      Strpath = Variant(separator);
      if (isPositive(current.ParentID)) {
        db::Recordset ancestors;
        // ParentPath goes through sqlIntegerList before being placed in the IN list. Ordering by
        // Depth puts the top-level class first.
        ancestors.open(u"select Classid,ClassName,filepath From ArticleClass where Classid in (" +
                           db::sqlIntegerList(current.ParentPath) + u") order by Depth",
                       frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
        for (; !ancestors.eof(); ancestors.moveNext()) {
          // This second lookup supplies the ancestor's filepath and LayoutPath. An ancestor it
          // cannot find is skipped together with its separator.
          db::Recordset step;
          step.open(u"select LayoutID,filepath,LayoutPath from ArticleClass where Classid=" +
                        db::sqlIntegerText(ancestors.field(0)),
                    frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
          if (!step.eof()) {
            appendStep(Strpath.str(), ancestors.field(1), step.field(1), step.field(2), linkType);
            Strpath.str() += separator;
          }
          step.close();
        }
        ancestors.close();
      }
      // The current class is added last, without a separator after it.
      appendStep(Strpath.str(), current.ClassName, filepath, current.LayoutPath, linkType);
    }
    if (specialId > 0) appendSpecial(Strpath.str(), specialId, separator, linkType);
  });
}

void LocationPath::appendSpecial(std::u16string& path, int64_t specialId,
                                 const std::u16string& separator, const std::u16string& linkType) {
  db::Recordset rs;
  rs.open(
      u"select S.SpecialID,S.SpecialName,S.LayoutID,L.LayoutName,S.BrowsePurview from "
      u"Special S inner join Layout L on L.LayoutID=S.LayoutID where S.SpecialID=" +
          decimal(specialId),
      frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
  // A missing special reports the same "class not found" message.
  if (rs.eof()) stopWithErrorPage(kClassNotFound);
  // A BrowsePurview below kViewerPurview denies the visit. A value that compare cannot order gives
  // no result, which does not equal -1, so the visit is allowed.
  if (rt::compare(rs.field(4), Variant(kViewerPurview)) == -1) {
    // The visitor is sent away without an error page; the connections are made sure of first,
    // as the pages that catch this expect them open.
    frame_.FoundErr = true;
    frame_.ErrMsg += u"<br><li>对不起，你没有浏览本专题的权限！</li>";
    frame_.dbconnbegin(false);
    throw ScriptError(err::PassThrough, u"");
  }
  // Kept in special_ for callers after the path is built.
  special_ = CurrentSpecial{rs.field(0), rs.field(1), rs.field(2), rs.field(3)};
  rs.close();
  const std::u16string name = rt::text(special_.SpecialName);
  path += separator + u"<font color=blue>[专题]</font><a href='" +
          rt::text(frame_.config.SitePath) + u"ShowSpecial.asp?SpecialID=" + decimal(specialId) +
          u"' " + linkType + u">" + name + u"</a>";
  // The special is also added to the page title, after any title text already gathered.
  pageTitle_ += u" >> [专题]" + name;
}

void LocationPath::Zolt_ShowPath2(const Variant& strParentPath, const Variant& strClassName,
                                  const Variant& iDepth) {
  frame_.guard(u"zolcode.zolt_showpath2", [&] {
    Response& response = frame_.response();
    const std::u16string className = rt::text(strClassName);
    // A depth of zero or less means a top-level class, so only its name is written.
    if (requestId(iDepth) <= 0) {
      response.Write(className);
      return;
    }
    db::Recordset rs;
    rs.open(u"select * From ArticleClass where Classid in (" + db::sqlIntegerList(strParentPath) +
                u") order by Depth",
            frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    const int depthColumn = rs.requireColumn(u"Depth");
    const int nameColumn = rs.requireColumn(u"ClassName");
    for (; !rs.eof(); rs.moveNext()) {
      // Every ancestor with a positive depth is preceded by " > ", so the top-level one is not.
      if (isPositive(rs.field(depthColumn))) response.Write(u" > ");
      response.Write(rt::text(rs.field(nameColumn)));
    }
    rs.close();
    // An empty class name adds no trailing step.
    if (!className.empty()) response.Write(u" > " + className);
  });
}

void LocationPath::Zolt_Admin_ShowPath(const Variant& filename, const Variant& RootName,
                                       const Variant& classid, const Variant& ClassName,
                                       const Variant& ParentID, const Variant& ParentPath,
                                       const Variant&, const Variant& keyword,
                                       const Variant& strField) {
  frame_.guard(u"zolcode.zolt_admin_showpath", [&] {
    const int64_t id = requestId(classid);
    const int64_t parentId = requestId(ParentID);
    const std::u16string file = rt::text(filename);
    const std::u16string searched = rt::text(keyword);
    Response& response = frame_.response();
    // The path always starts with the root link to `filename`.
    response.Write(u"您现在的位置：&nbsp;<a href='" + file + u"'>" + rt::text(RootName) + u"</a>" +
                   std::u16string(kPathStep));
    if (id > 0) {
      // Ancestors are listed only when the class has a parent, each linking back with "?Classid=".
      if (parentId > 0) {
        db::Recordset rs;
        rs.open(u"select Classid,ClassName From ArticleClass where Classid in (" +
                    db::sqlIntegerList(ParentPath) + u") order by Depth",
                frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
        for (; !rs.eof(); rs.moveNext()) {
          response.Write(u"<a href='" + file + u"?Classid=" + rt::text(rs.field(0)) + u"'>" +
                         rt::text(rs.field(1)) + u"</a>" + std::u16string(kPathStep));
        }
        rs.close();
      }
      response.Write(u"<a href='" + file + u"?Classid=" + decimal(id) + u"'>" +
                     rt::text(ClassName) + u"</a>");
    } else if (searched.empty()) {
      response.Write(u"所有信息");
    }
    if (!searched.empty()) {
      // The step separates the search description only from a preceding class link.
      if (id > 0) response.Write(kPathStep);
      response.Write(searchDescription(rt::text(strField), searched));
    }
  });
}

}  // namespace vaxor::fragments
