/*
 * Runs one step of the detail phase per request. It opens the oldest unread GetUrl row, limited to
 * the chosen projects, and passes it to the detail harvest unless an article from that address is
 * already stored. It marks the row read once the address has no page left. Progress lives in the
 * session values datacount, lastdatacount, infolist and ProcessBarInfoValue. Each step ends with a
 * meta refresh that calls the next step with the updated ID, PageNum and ArticleID. When the queue
 * is empty, the step writes the closing line instead and, if AutoRunURL is set, schedules the next
 * run.
 */
#include "collector/harvest_driver.h"

#include <cmath>
#include <optional>
#include <string>

#include "collector/detail_harvest.h"
#include "frame/frame.h"
#include "frame/text_helpers.h"
#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"

namespace vaxor::collector {
namespace {

std::u16string num(int64_t n) { return rt::CStr(Variant(static_cast<double>(n))); }

// Empty, Null and empty text all count as blank, so a missing request value and an empty one are
// treated alike.
bool blank(const Variant& v) { return rt::IsEmpty(v) || rt::IsNull(v) || rt::text(v).empty(); }

// Session values that are not numeric count as 0 instead of raising a conversion error.
int64_t whole(const Variant& v) { return rt::IsNumeric(v) ? rt::CLng(v) : 0; }

}  // namespace

std::optional<std::u16string> HarvestDriver::storedTitle(const std::u16string& address) {
  // "ComeURL<>''" lets the planner take the index of harvested articles' addresses.
  const auto rows =
      frame_.site().execute(u"select top 1 Title from Article where ComeURL<>'' and ComeURL=" +
                            db::sqlTextLiteral(frame::checkStr(address)));
  if (rows->eof()) return std::nullopt;
  // A Null title comes back as an empty string, so a stored article without a title still counts
  // as stored.
  return frame::showStr(rt::IsNull(rows->field(0)) ? u"" : rt::text(rows->field(0)));
}

void HarvestDriver::Zolt_SaveInfo(Variant& ID, Variant& ArticleID, Variant& PageNum,
                                  Variant& CinfoID) {
  frame_.guard(u"zolcode. Zolt_SaveInfo", [&] {
    // "0" is what the list phase hands on for a run over every project.
    const std::u16string ids = rt::Trim(blank(CinfoID) ? u"" : rt::text(CinfoID));
    // ids keeps the raw text for the refresh address, while projects is the integer list built
    // from CinfoID for the SQL filter. An empty or "0" selection leaves the IN clause out.
    const std::u16string projects = ids.empty() || ids == u"0" ? u"" : db::sqlIntegerList(CinfoID);
    const bool firstStep = blank(ID);
    // done counts completed addresses across steps: the first step starts at 0, and later steps
    // carry it back in through ID.
    int64_t done = firstStep ? 0 : db::sqlInteger(ID);
    if (!blank(ArticleID)) ArticleID = Variant(static_cast<int32_t>(db::sqlInteger(ArticleID)));
    if (!blank(PageNum)) PageNum = Variant(static_cast<int32_t>(db::sqlInteger(PageNum)));
    // The server dialect compares IsRead with 0 and the other dialect compares it with False. The
    // count query further down must use the same filter, so that it counts the rows this query
    // picks from.
    const bool server = frame_.config.serverDialect();
    const std::u16string inProjects =
        projects.empty() ? u"" : u" and CInfoID in (" + projects + u") ";

    db::Connection& queue = frame_.collector();
    Session& session = frame_.session();
    Response& response = frame_.response();
    db::Recordset row;
    // The keyset cursor with optimistic locking lets the picked row be changed in place by
    // setField and update further down.
    row.open(std::u16string(server ? u"Select Top 1 * From GetUrl Where IsRead = 0"
                                   : u"Select Top 1 * From GetUrl Where IsRead = False") +
                 (projects.empty() ? u" Order By ID ASC" : inProjects + u"Order By ID ASC"),
             queue, db::kCursorKeyset, db::kLockOptimistic);
    if (!row.eof()) {
      Variant gName = row.field(u"GName");
      if (blank(PageNum)) PageNum = Variant(0);
      // A later page belongs to the article whose first page heads the page list; for any other
      // address the carried article and page are stale, and the address starts afresh.
      const std::u16string pages = rt::text(session.get(u"pagelist"));
      const std::u16string firstPage = rt::Trim(pages.substr(0, pages.find(u'|')));
      // For example, with PageNum 2 and a pagelist that begins with this row's address, the page
      // is kept. If the pagelist begins with another address, PageNum is reset to 0 and ArticleID
      // is cleared, so a new article is started.
      if (rt::CLng(PageNum) > 0 && firstPage != rt::text(gName)) PageNum = Variant(0);
      if (rt::CLng(PageNum) == 0) ArticleID = Variant();
      // A run killed between storing an article and marking its address leaves the address
      // unread with its article stored: it is marked now instead of being harvested twice.
      const std::optional<std::u16string> stored =
          rt::CLng(PageNum) == 0 ? storedTitle(rt::text(gName)) : std::nullopt;
      Variant key = row.field(u"CinfoID");
      Variant infoType(0);
      Variant title = row.field(u"GTitle");
      Variant date = row.field(u"LinkDate");
      Variant pic = row.field(u"LinkPic");
      if (!stored) {
        // PageNum and ArticleID go in by reference. If PageNum is not 0 afterwards, the row is
        // left unread, and the next step comes back to the same address for its next page.
        detail_.Zolt_GetDetail(gName, key, infoType, ArticleID, PageNum, title, date, pic);
      }
      if (blank(PageNum)) PageNum = Variant(0);
      if (rt::CLng(PageNum) == 0) {
        const int64_t found = whole(session.get(u"datacount"));
        if (firstStep) {
          done = 1;
          const std::u16string count =
              std::u16string(server ? u"Select count(id) From GetUrl Where IsRead = 0 "
                                    : u"Select count(id) From GetUrl Where IsRead = False  ") +
              inProjects;
          const int64_t left = whole(queue.execute(count)->field(0));
          // On the first completed address, lastdatacount becomes the unread count minus
          // datacount, so lastdatacount plus datacount equals the unread rows counted before this
          // row is marked read.
          session.set(u"lastdatacount", Variant(static_cast<double>(left - found)));
        } else {
          ++done;
        }
        const int64_t total = whole(session.get(u"lastdatacount")) + found;
        // The percentage keeps one decimal by flooring: done 7 of a total of 30 gives
        // floor(233.33)/10 = 23.3. A total of 0 shows 0.
        session.set(u"ProcessBarInfoValue",
                    Variant(total == 0 ? 0.0
                                       : std::floor(static_cast<double>(done) /
                                                    static_cast<double>(total) * 1000) /
                                             10));
        // An article found already stored counts as a success, and its stored title is written
        // back, so the row looks the same as if it had been harvested in this step.
        row.setField(u"GStatus", Variant(stored || detail_.succeeded() ? 1 : 0));
        row.setField(u"Gdate", Variant(frame_.now()));
        row.setField(u"IsRead", Variant(true));
        row.setField(u"GTitle", Variant(stored ? *stored : detail_.harvestedTitle()));
        row.update();
      }
      // ID stays as it came in while done is 0, which happens on a first step whose address still
      // has pages left.
      if (done > 0) ID = Variant(static_cast<double>(done));
      const int64_t found = whole(session.get(u"datacount"));
      const int64_t before = whole(session.get(u"lastdatacount"));
      response.Write(rt::text(session.get(u"infolist")));
      response.Write(u"<b>已收集" + num(done) + u"/" + num(found + before) +
                     u"条信息！</b>（本次获得地址数：" + num(found) + u"；之前获得地址数：" +
                     num(before) + u"）<br>");
      // The refresh carries the raw project text and the current counters, so the next request
      // picks up from this state. ArticleID is sent empty when it is blank.
      response.Write(u"<meta http-equiv=\"refresh\" content=\"0;url='Catch_Info_GetData.asp?"
                     u"Action=SaveInfo&CInfoID=" +
                     ids + u"&ID=" + rt::CStr(ID) + u"&PageNum=" + rt::CStr(PageNum) +
                     u"&ArticleID=" + (blank(ArticleID) ? u"" : rt::CStr(ArticleID)) + u"'\">");
    } else {
      response.Write(rt::text(session.get(u"infolist")));
      response.Write(u"<b><font color=\"#FF0000\">收集完成，共收集" + num(done) +
                     u"条信息</font></b><br>");
      session.set(u"infolist", Variant(u""));
      if (!blank(session.get(u"AutoRunURL"))) {
        // The next start is now plus CollectionIntervalTimes seconds; a missing or non-numeric
        // interval gives 0 seconds.
        const Date next = rt::DateAdd(
            u"s", static_cast<double>(whole(session.get(u"CollectionIntervalTimes"))), frame_.now());
        session.set(u"CollectionStartTime", Variant(next));
        response.Write(u"下次启动时间：" + rt::CStr(Variant(next)) + u"<br>");
        response.Write(u"10 秒后进入重启服务状态。");
        response.Write(
            u"<meta http-equiv=\"refresh\" content=\"10;url='Catch_Info_GetData.asp?Action=Interval'\">");
      }
    }
    row.close();
    // The accumulated infolist is cleared whenever done is a multiple of ten, including 0, so it
    // holds at most the lines since the last tenth address.
    if (done % 10 == 0) session.set(u"infolist", Variant(u""));
  });
}

}  // namespace vaxor::collector
