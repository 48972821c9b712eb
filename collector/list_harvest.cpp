/*
 * Runs one step of the list phase per request: run picks the project at position CinfoNo,
 * harvestProject fetches its index or list page, and harvestListPage and takeLinks cut each page,
 * find its links and store, show or hand on the new ones. A Step carries the call's arguments as
 * references to the caller's Variants, which come back moved on, and what the step finds,
 * including any failure that logFailure records. The session carries datacount, infolist, ReTry
 * and knowncount from step to step, and answerNextStep writes the refresh tag that starts the next
 * request.
 */
#include "collector/list_harvest.h"

#include <cmath>
#include <unordered_set>

#include "collector/detail_harvest.h"
#include "collector/harvest_rules.h"
#include "collector/link_search.h"
#include "collector/remote_fetch.h"
#include "frame/frame.h"
#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"

namespace vaxor::collector {
namespace {

constexpr std::u16string_view kRefreshGetList =
    u"<meta http-equiv=\"refresh\" content=\"";

std::u16string num(int64_t n) { return rt::CStr(Variant(static_cast<double>(n))); }

std::u16string column(db::Recordset& row, std::u16string_view name) {
  const Variant& v = row.field(name);
  return rt::IsNull(v) ? std::u16string() : rt::text(v);
}

// Anything rt::IsNumeric rejects counts as 0.
int32_t whole(const Variant& v) { return rt::IsNumeric(v) ? rt::CLng(v) : 0; }

// The failure codes of a list step and the text that follows the address in the reports.
struct ListFailure {
  // Written to CinfoLog's errtype; 13 and 131 mean the link markers are unset rather than that a
  // cut failed.
  int32_t code = 0;
  // Starts with "]", closing the "[" that logFailure puts before the address.
  std::u16string_view text;
  std::u16string_view begin, end;  // the marker columns of the cut that failed
};

const ListFailure kFirstCut{1, u"]第一次截取过滤格式无效，或者信息获取失败！", u"CinfoGetb1",
                            u"CinfoGete1"};
const ListFailure kSecondCut{2, u"]第二次截取过滤格式无效，或者信息获取失败！", u"CinfoGetb2",
                             u"CinfoGete2"};
const ListFailure kIndexRegion{11, u"]增加截取过滤格式无效，或者信息获取失败！", u"CinfoGetb11",
                               u"CinfoGete11"};
const ListFailure kNoLinkMarkers{13, u"]未设置信息列表链接截取过滤！", u"CinfoGetb3",
                                 u"CinfoGete3"};
const ListFailure kNoIndexLinkMarkers{131, u"]未设置信息列表链接截取过滤！", u"CinfoGetb31",
                                      u"CinfoGete31"};

}  // namespace

struct ListHarvest::Step {
  // The three Variant members refer to the caller's arguments, so setting them changes what
  // Zolt_GetList hands back.
  Step(Variant& no, Variant& ids, Variant& arr) : cinfoNo(no), cinfoId(ids), arrUrlNo(arr) {}
  // As called.
  Variant& cinfoNo;
  Variant& cinfoId;
  Variant& arrUrlNo;
  int32_t calledNo = 0;
  std::u16string calledIds;
  int32_t calledArr = 0;
  int32_t showType = 0;
  // showType 1 shows the new links and 2 hands the first new one to the detail harvest; neither
  // stores addresses, and answerNextStep and endListPhase write no next-step refresh for them.
  bool testMode() const { return showType == 1 || showType == 2; }
  std::u16string urlPageNum;
  // Found while working.
  int64_t count = 0;  // the run's addresses so far
  int32_t projectKey = 0;
  bool logsIn = false;
  std::u16string charset;
  PageBase base;
  std::u16string address;        // the address reported
  // Shared by all pages of the step, so an address found on two list pages, or twice on one, is
  // taken once.
  std::unordered_set<std::u16string> known;  // canonical forms of stored addresses
  int32_t newAddresses = 0;
  bool handedToDetail = false;
  const ListFailure* failure = nullptr;
  std::u16string html;  // the page as far as it was processed
};

void ListHarvest::Zolt_GetList(Variant& CinfoNo, Variant& CinfoID, Variant& ArrUrlNo,
                               Variant& ShowType) {
  frame_.guard(u"zolcode. Zolt_GetList", [&] {
    Step step(CinfoNo, CinfoID, ArrUrlNo);
    step.showType = whole(ShowType);
    step.calledNo = static_cast<int32_t>(db::sqlInteger(CinfoNo));
    // An empty ArrUrlNo starts at the first page-number item.
    step.calledArr = rt::IsEmpty(ArrUrlNo) || rt::text(ArrUrlNo).empty()
                         ? 0
                         : static_cast<int32_t>(db::sqlInteger(ArrUrlNo));
    step.calledIds = rt::Trim(rt::text(CinfoID));
    step.urlPageNum = frame_.request().item(u"URLPageNum");
    // The result is dropped: the call is made only for the check db::sqlInteger makes, while the
    // text itself is echoed into the next refresh address.
    if (!step.urlPageNum.empty()) db::sqlInteger(Variant(step.urlPageNum));
    step.count = whole(frame_.session().get(u"datacount"));
    run(step);
  });
}

void ListHarvest::run(Step& step) {
  std::u16string sql = u"Select * From Cinfo";
  // Test mode selects the one project named by CinfoID, "0" selects every enabled project, and
  // anything else is read as a list of ids.
  if (step.testMode()) {
    sql += u" Where CinfoID = " + db::sqlIntegerText(step.cinfoId);
  } else if (step.calledIds == u"0") {
    sql += u" Where CinfoEnable<>0";
  } else {
    sql += u" Where CinfoID in (" + db::sqlIntegerList(step.cinfoId) + u")";
  }
  db::Recordset projects;
  projects.open(sql, frame_.site(), db::kCursorKeyset, db::kLockOptimistic);
  const int64_t selected = projects.recordCount();
  if (selected > 0) {
    // Progress with one decimal: step 3 of 8 projects gives floor(2 / 8 * 1000) / 10 = 25.
    const double percent =
        std::floor(static_cast<double>(step.calledNo - 1) / static_cast<double>(selected) * 1000) /
        10;
    frame_.session().set(u"ProcessBarListValue", Variant(percent));
    if (step.calledNo >= 1 && step.calledNo <= selected) {
      // After open the current row is the first, so moving calledNo - 1 rows reaches the project
      // at position calledNo.
      projects.move(step.calledNo - 1);
      harvestProject(step, projects);
    } else {
      // A position outside 1..selected ends the list phase.
      endListPhase(step);
    }
  }
  // With no selected project, this count is all that is written.
  frame_.session().set(u"datacount", Variant(static_cast<double>(step.count)));
}

void ListHarvest::harvestProject(Step& step, db::Recordset& project) {
  step.projectKey = rt::CLng(project.field(u"CinfoID"));
  const Variant frequency = project.field(u"Frequency");
  const int32_t every = rt::IsNull(frequency) ? 0 : whole(frequency);
  const int32_t runs = whole(frame_.application().get(u"CollectionRunTimes"));
  // A project with Frequency n runs only when the application's run count is a multiple of n: with
  // n = 3, run 9 harvests and run 7 skips to the next project, keeping the called page item.
  if (every != 0 && runs % every != 0) {
    frame_.response().Write(column(project, u"CinfoName") + u" 跳过<br>");
    step.cinfoNo = Variant(step.calledNo + 1);
    frame_.response().Write(std::u16string(kRefreshGetList) +
                            u"2;url=Catch_Info_GetData.asp?Action=GetList&CinfoNo=" +
                            num(step.calledNo + 1) + u"&CinfoID=" + step.calledIds +
                            u"&ArrUrlNo=" + num(step.calledArr) + u"\">");
    return;
  }
  const Variant retry = project.field(u"ReTry");
  // A Null ReTry gives no retries; otherwise the project's count is loaded only when the session
  // holds "nothing", the mark answerNextStep leaves, so a count being used up by retries is kept.
  if (rt::IsNull(retry)) {
    frame_.session().set(u"ReTry", Variant(0));
  } else if (rt::text(frame_.session().get(u"ReTry")) == u"nothing") {
    frame_.session().set(u"ReTry", retry);
  }
  step.charset = column(project, u"CharType");
  if (step.charset.empty()) step.charset = u"GB2312";

  // Of several addresses on separate lines, the first is the list.
  std::u16string address = column(project, u"CinfoFromUrl");
  // find gives npos when there is no line break, and the whole text is kept.
  address.resize(std::min(address.size(), address.find(u'\n')));
  address = rt::Trim(rt::Replace(address, u"\r", u""));
  address = resolveDatePlaceholders(address, frame_.now());
  // The base is taken before pageStep replaces the page-number placeholder.
  step.base = pageBaseOf(address);

  const std::u16string loginData = column(project, u"CinfoLogin");
  const std::u16string loginUrl = column(project, u"CinfoLoginUrl");
  step.logsIn = !loginData.empty() && !loginUrl.empty();
  if (step.logsIn) {
    // The form data holds the remote account: its values are never shown.
    const std::u16string shown = hiddenFormValues(loginData);
    frame_.response().Write(u"debug:<br>CinfoID:" + step.calledIds + u"<br>CinfoLogin:" + shown +
                            u"<br>CinfoLoginUrl:" + loginUrl + u"<br>cinfologinname:" + shown +
                            u"<br>");
    // The project's cookie set is chosen before the login form is posted, and fetchPage then uses
    // getHTTPPages for every page of this step.
    fetch_.useProjectCookies(step.projectKey);
    fetch_.postForm(loginUrl, loginData, step.charset);
  }

  const PageStep page = pageStep(address, step.calledArr, whole(project.field(u"CinfoUrlArrNum")));
  // The item after this one, or 0 when the pages start again, goes back to the caller for the next
  // request.
  step.arrUrlNo = Variant(page.next);
  step.address = page.address;

  {
    db::Recordset stored;
    const int32_t recent = whole(project.field(u"CinfoNum2"));
    // With CinfoNum2 = n of 1 or more, only the n latest stored addresses are compared, so an
    // older one can be stored again; otherwise all are read.
    stored.open(u"Select " + (recent >= 1 ? u"Top " + num(recent) + u" " : std::u16string()) +
                    u" GName From GetUrl Where CinfoID = " + num(step.projectKey) +
                    u" order by ID desc",
                frame_.collector(), db::kCursorForwardOnly, db::kLockReadOnly);
    for (; !stored.eof(); stored.moveNext()) {
      step.known.insert(canonicalAddress(rt::text(stored.field(0))));
    }
  }

  std::vector<std::u16string> listPages;
  // In index mode the fetched page lists list pages: its region between CinfoGetb11 and
  // CinfoGete11 is cut when both are set, and its links between CinfoGetb31 and CinfoGete31 that
  // are not yet stored become the pages to harvest.
  const bool indexPage = whole(project.field(u"OpenCinfoGet1")) == 1;
  if (indexPage) {
    std::u16string region = fetchPage(step, page.address);
    step.html = region;
    const std::u16string b11 = column(project, u"CinfoGetb11");
    const std::u16string e11 = column(project, u"CinfoGete11");
    if (!b11.empty() && !e11.empty()) {
      if (auto cut = listRange(region, b11, e11)) {
        region = std::move(*cut);
      } else {
        step.failure = &kIndexRegion;
      }
    }
    const std::u16string b31 = column(project, u"CinfoGetb31");
    const std::u16string e31 = column(project, u"CinfoGete31");
    if (step.failure == nullptr && !b31.empty() && !e31.empty()) {
      for (const FoundLink& link : findLinks(region, b31, e31, step.base, 0)) {
        if (step.known.contains(canonicalAddress(link.address))) continue;
        // Mode 1 shows each index link and still harvests it below; mode 2 hands the first one to
        // the detail harvest and stops.
        if (step.showType == 1) frame_.response().Write(link.address + u"<br>");
        if (step.showType == 2) {
          handToDetail(step, link);
          break;
        }
        listPages.push_back(link.address);
      }
    } else if (step.failure == nullptr) {
      step.failure = &kNoIndexLinkMarkers;
    }
  } else {
    listPages.push_back(page.address);
  }

  if (!step.handedToDetail) {
    for (const std::u16string& listPage : listPages) {
      if (step.failure != nullptr) {
        fetchPage(step, listPage);  // the remaining pages of a failed step are still visited
        continue;
      }
      harvestListPage(step, project, listPage);
      if (step.handedToDetail) break;
    }
  }
  // In index mode the report names the list pages harvested instead of the index address.
  if (indexPage && step.failure == nullptr) step.address = rt::Join(listPages, u"<br>");

  // The project is done when its pages are: a "URLPageNum" from the request never holds it.
  if (!page.morePages) step.cinfoNo = Variant(step.calledNo + 1);
  logFailure(step, project);
  answerNextStep(step);
}

bool ListHarvest::harvestListPage(Step& step, db::Recordset& project,
                                  const std::u16string& address) {
  std::u16string text = fetchPage(step, address);
  step.html = text;
  // A cut whose markers are not both set is skipped and passes; one that finds nothing records its
  // failure and stops the page. step.html follows each stage, so a failure logs the text that was
  // searched.
  const auto cut = [&](const ListFailure& failure) {
    const std::u16string b = column(project, failure.begin);
    const std::u16string e = column(project, failure.end);
    if (b.empty() || e.empty()) return true;
    auto region = listRange(text, b, e);
    if (!region) {
      step.failure = &failure;
      return false;
    }
    text = std::move(*region);
    step.html = text;
    return true;
  };
  // The second cut works on the result of the first and is not tried when the first fails.
  if (!cut(kFirstCut) || !cut(kSecondCut)) return false;
  const std::u16string rules = column(project, u"CinfoRepl");
  if (!rules.empty()) text = applyReplacementRules(text, rules);
  step.html = text;
  const std::u16string b3 = column(project, u"CinfoGetb3");
  const std::u16string e3 = column(project, u"CinfoGete3");
  if (b3.empty() || e3.empty()) {
    step.failure = &kNoLinkMarkers;
    return false;
  }
  const std::vector<FoundLink> links =
      findLinks(text, b3, e3, step.base, whole(project.field(u"CinfoNum")));
  // A client that has gone away ends the response before any link of this page is handled.
  if (!frame_.response().IsClientConnected()) frame_.response().End();
  takeLinks(step, links);
  return true;
}

void ListHarvest::takeLinks(Step& step, const std::vector<FoundLink>& links) {
  for (const FoundLink& link : links) {
    if (link.address.empty()) continue;
    // insert fails for an address already stored or already met in this step.
    if (!step.known.insert(canonicalAddress(link.address)).second) {
      // The command line's summary counts addresses met again; pages keep no such count.
      const Variant known = frame_.session().get(u"knowncount");
      // knowncount only grows when the session already holds a value for it; an Empty one stays
      // Empty.
      if (!rt::IsEmpty(known)) frame_.session().set(u"knowncount", Variant(rt::CDbl(known) + 1));
      continue;
    }
    if (step.showType == 1) {
      frame_.response().Write(link.address + u"<br>");
    } else if (step.showType == 2) {
      // The handed-on link is not counted and the remaining links are left.
      handToDetail(step, link);
      return;
    } else {
      storeAddress(step, link);
    }
    ++step.count;
    ++step.newAddresses;
  }
}

void ListHarvest::handToDetail(Step& step, const FoundLink& link) {
  // Set before the call, so harvestProject and harvestListPage handle no further pages afterwards.
  step.handedToDetail = true;
  // infoType 1 and page 0 go to the detail harvest as they are, with an Empty article id.
  Variant address(link.address), key(step.projectKey), infoType(1), articleId, pageNum(0),
      title(link.title), date(link.date), pic(link.pic);
  detail_.Zolt_GetDetail(address, key, infoType, articleId, pageNum, title, date, pic);
}

void ListHarvest::storeAddress(const Step& step, const FoundLink& link) {
  db::Recordset row;
  // The top-1 select only opens a writable recordset on GetUrl for addNew.
  row.open(u"select top 1 * from GetUrl", frame_.collector(), db::kCursorKeyset,
           db::kLockOptimistic);
  row.addNew();
  row.setField(u"GName", Variant(link.address));
  row.setField(u"GDate", Variant(frame_.now()));
  row.setField(u"CinfoID", Variant(step.projectKey));
  // New rows start unread with status 0, and CinfoLogin is 1 when the project logs in.
  row.setField(u"IsRead", Variant(false));
  row.setField(u"GStatus", Variant(0));
  row.setField(u"CinfoLogin", Variant(step.logsIn ? 1 : 0));
  row.setField(u"GTitle", Variant(link.title));
  row.setField(u"LinkDate", Variant(link.date));
  row.setField(u"LinkPic", Variant(link.pic));
  row.update();
}

std::u16string ListHarvest::fetchPage(const Step& step, const std::u16string& address) {
  Variant url(address);
  const Variant charset(step.charset);
  // An Empty or Null page gives empty text.
  const Variant page = step.logsIn ? fetch_.getHTTPPages(url, charset)
                                   : fetch_.getHTTPPage(url, charset);
  return rt::IsEmpty(page) || rt::IsNull(page) ? std::u16string() : rt::text(page);
}

void ListHarvest::logFailure(const Step& step, db::Recordset& project) {
  const std::u16string who =
      column(project, u"CinfoName") + u" " + column(project, u"CinfoFrom") + u"[" + step.address;
  std::u16string infolist = rt::text(frame_.session().get(u"infolist"));
  if (step.failure == nullptr) {
    infolist += u" 成功的从 " + who + u"]分析出：" + num(step.newAddresses) + u"条信息！ <br> ";
    frame_.session().set(u"infolist", Variant(infolist));
    return;
  }
  const bool unset = step.failure->code == 13 || step.failure->code == 131;
  infolist += u" 获取失败 " + who + std::u16string(step.failure->text) +
              (unset ? u"<br> " : u" <br>");
  frame_.session().set(u"infolist", Variant(infolist));
  // A failure also gets a CinfoLog row with the searched text, the values of the marker columns of
  // the failed cut and its code.
  db::Recordset log;
  log.open(u"select top 1 * from CinfoLog", frame_.site(), db::kCursorKeyset,
           db::kLockOptimistic);
  log.addNew();
  log.setField(u"Description", Variant(u"获取失败 " + who + std::u16string(step.failure->text)));
  log.setField(u"CinfoID", Variant(step.projectKey));
  log.setField(u"HTML", Variant(step.html));
  log.setField(u"b", Variant(column(project, step.failure->begin)));
  log.setField(u"e", Variant(column(project, step.failure->end)));
  log.setField(u"errtype", Variant(step.failure->code));
  log.update();
}

void ListHarvest::answerNextStep(Step& step) {
  Session& session = frame_.session();
  Response& response = frame_.response();
  const int32_t retries = whole(session.get(u"ReTry"));
  // With retries left, a failed step repeats the called project and page item, not the moved-on
  // ones, after 5 seconds; datacount is saved ahead of response.End, as run also does.
  if (step.failure != nullptr && retries > 0) {
    response.Write(rt::text(session.get(u"infolist")));
    response.Write(u" <br>列表获取出错重试（还有" + num(retries) + u"次机会）<br> ");
    session.set(u"ReTry", Variant(retries - 1));
    response.Write(std::u16string(kRefreshGetList) +
                   u"5;url=Catch_Info_GetData.asp?Action=GetList&CinfoNo=" + num(step.calledNo) +
                   u"&CinfoID=" + step.calledIds + u"&ArrUrlNo=" + num(step.calledArr) + u"\">");
    session.set(u"datacount", Variant(static_cast<double>(step.count)));
    response.End();
  }
  // "nothing" lets the next project's harvestProject load its own retry count.
  session.set(u"ReTry", Variant(u"nothing"));
  response.Write(rt::text(session.get(u"infolist")));
  const int32_t next = rt::CLng(step.cinfoNo);
  // The report is cleared after it is written whenever the next position is a multiple of 10.
  if (next % 10 == 0) session.set(u"infolist", Variant(u""));
  if (!step.testMode()) {
    // Only non-test steps chain on; the refresh carries the request's URLPageNum, the next
    // position and the next page item.
    response.Write(std::u16string(kRefreshGetList) +
                   u"2;url=Catch_Info_GetData.asp?Action=GetList&URLPageNum=" + step.urlPageNum +
                   u"&CinfoNo=" + num(next) + u"&CinfoID=" + step.calledIds + u"&ArrUrlNo=" +
                   rt::CStr(step.arrUrlNo) + u"\">");
  }
}

// Reached when CinfoNo lies outside the selected projects: reports the run's total and, outside
// test mode, starts the SaveInfo phase for the same CinfoID after 3 seconds.
void ListHarvest::endListPhase(Step& step) {
  Session& session = frame_.session();
  Response& response = frame_.response();
  response.Write(rt::text(session.get(u"infolist")));
  response.Write(u" <b>信息列表收集完成！<font color=\"#FF0000\">共收集到信息" + num(step.count) +
                 u"条!</font></b><br> ");
  session.set(u"infolist", Variant(u""));
  if (!step.testMode()) {
    response.Write(u" <b><font color=\"#FF0000\">下载数据开始......请耐心等待！</font></b><br> ");
    response.Write(
        u"<meta http-equiv=\"refresh\" content=\"3;url='Catch_Info_GetData.asp?Action=SaveInfo&"
        u"CInfoID=" +
        step.calledIds + u"'\">");
  }
}

}  // namespace vaxor::collector
