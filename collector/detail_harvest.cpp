/*
 * Harvests one detail page of a collection project into the Article table. Zolt_GetDetail copies
 * the caller's arguments into a Step and calls attempt until it returns false. Each attempt loads
 * the Cinfo row and fetches the page, along with any linked pages. It then runs cutFields,
 * findNextPage, removeLinks, applyFilters, output and report in that order, and most of these skip
 * their work once step.failure is set. State between calls lives in the session: "pagelist" holds
 * the article's page addresses, "ReTry" the remaining retries ("nothing" outside a retry run), and
 * "infolist" the progress text.
 */
#include "collector/detail_harvest.h"

#include <array>

#include "collector/article_store.h"
#include "collector/cleaning_filters.h"
#include "collector/harvest_rules.h"
#include "collector/markers.h"
#include "collector/picture_copies.h"
#include "collector/remote_fetch.h"
#include "collector/wildcards.h"
#include "frame/frame.h"
#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/regexp/regexp.h"
#include "host/runtime.h"
#include "publish/article_batch.h"

namespace vaxor::collector {
namespace {

// Formats through a double so that integers come out as CStr prints numbers.
std::u16string num(int64_t n) { return rt::CStr(Variant(static_cast<double>(n))); }

// A Null column reads as "", so the callers only ever test for emptiness.
std::u16string column(db::Recordset& row, std::u16string_view name) {
  const Variant& v = row.field(name);
  return rt::IsNull(v) ? std::u16string() : rt::text(v);
}

// True for Empty, Null or empty text alike.
bool blank(const Variant& v) { return rt::IsEmpty(v) || rt::IsNull(v) || rt::text(v).empty(); }

// Letter case ignored, every match; compiled once through the pattern cache.
std::shared_ptr<const regex::Pattern> pattern(std::u16string_view source) {
  return regex::compile(source, regex::Flags{.ignoreCase = true, .global = true});
}

}  // namespace

// A failure code of a detail step, the line written at once and the progress text.
struct DetailFailure {
  int32_t code;
  std::u16string_view line;  // written with "CinfoID:" + key + "<br>"; empty: none
  std::u16string_view progress;
};

namespace {

// The failure of the main-region cut; the three cutting failures each write a line at once and add
// a progress text.
const DetailFailure kMainRegion{
    1, u"主要信息内容截取过滤格式无效，或者信息获取失败！",
    u"：主要信息内容截取过滤格式无效，或者信息获取失败！<br> "};
const DetailFailure kTitle{2, u"信息标题截取过滤格式无效，或者信息获取失败！",
                                    u"：信息标题截取过滤格式无效，或者信息获取失败！<br> "};
const DetailFailure kBody{3, u"信息内容截取过滤格式无效，或者信息获取失败！",
                                   u"：信息内容截取过滤格式无效，或者信息获取失败！<br> "};
// No immediate line; only the progress text reports that the article being appended to has gone.
const DetailFailure kArticleGone{4, u"",
                                          u"：多页文章采集失败，或者信息获取失败！<br> "};
// Not among the codes of the administration pages: a page that gave neither a title nor a body
// stores nothing, and is reported so rather than as harvested.
const DetailFailure kNothingToStore{5, u"", u"：没有取得标题和内容，未保存！<br> "};

}  // namespace

// GName, ArticleID and PageNum are references to the caller's variables, so the next page's
// address, a new article's id and the next page number reach the caller.
struct DetailHarvest::Step {
  Step(Variant& name, Variant& article, Variant& page)
      : gName(name), articleId(article), pageNum(page) {}
  Variant& gName;
  Variant& articleId;
  Variant& pageNum;
  int32_t key = 0;
  bool testMode = false;
  std::u16string listTitle, listPicture;
  Variant publishDate;

  int32_t startPage = 0;  // PageNum as called
  PageBase base;
  std::u16string address;
  std::u16string page;
  // Null while the attempt has not failed; otherwise it points at one of the static failures
  // above.
  const DetailFailure* failure = nullptr;
  HarvestedArticle article;
};

void DetailHarvest::Zolt_GetDetail(Variant& GName, Variant& CinfoID, Variant& ShowInfoType,
                                   Variant& ArticleID, Variant& PageNum, Variant& ArticleTitle,
                                   Variant& PublishDate, Variant& ArticleLinkPic) {
  // Reset outside the guard, so an exception inside leaves the call reported as not succeeded.
  succeeded_ = false;
  harvestedTitle_.clear();
  frame_.guard(u"zolcode. Zolt_GetDetail", [&] {
    Step step(GName, ArticleID, PageNum);
    step.key = static_cast<int32_t>(db::sqlInteger(CinfoID));
    step.testMode = rt::IsNumeric(ShowInfoType) && rt::CLng(ShowInfoType) == 1;
    // A given ArticleID is normalised to an integer in the caller's variable; a blank one stays as
    // it is.
    if (!blank(ArticleID)) ArticleID = Variant(static_cast<int32_t>(db::sqlInteger(ArticleID)));
    step.startPage = blank(PageNum) ? 0 : static_cast<int32_t>(db::sqlInteger(PageNum));
    step.listTitle = blank(ArticleTitle) ? u"" : rt::text(ArticleTitle);
    step.listPicture = blank(ArticleLinkPic) ? u"" : rt::text(ArticleLinkPic);
    step.publishDate = PublishDate;
    // attempt returns true only to retry after a failure while retries remain.
    while (attempt(step)) {
    }
  });
}

bool DetailHarvest::attempt(Step& step) {
  // Failure, article and PageNum are reset so that a retry starts clean.
  step.failure = nullptr;
  step.article = HarvestedArticle{};
  step.pageNum = Variant(step.startPage);
  // The base is taken from the address as called, before a later page's address replaces it.
  step.base = pageBaseOf(rt::text(step.gName));
  Session& session = frame_.session();
  if (step.startPage > 0) {
    const std::vector<std::u16string> pages = rt::Split(rt::text(session.get(u"pagelist")), u"|");
    // For a later page, the address comes from the session list. For example, pagelist "p0|p1|p2"
    // with startPage 2 gives "p2"; an index past the list's end keeps the address as called.
    if (static_cast<std::size_t>(step.startPage) < pages.size()) {
      step.gName = Variant(rt::Trim(pages[static_cast<std::size_t>(step.startPage)]));
    }
  }
  step.address = rt::text(step.gName);
  step.article.address = step.address;
  step.article.publishDate = step.publishDate;

  db::Recordset project;
  project.open(u"Select * From Cinfo Where CinfoID=" + num(step.key), frame_.site(),
               db::kCursorKeyset, db::kLockOptimistic);
  // A missing project cannot succeed on retry. PageNum 0 and ReTry "nothing" end both the article
  // and the retry run.
  if (project.eof()) {
    session.set(u"infolist", Variant(rt::text(session.get(u"infolist")) +
                                     u" <b>此信息收集源不存在！(CinfoID:" + num(step.key) +
                                     u")</b><br>  "));
    step.pageNum = Variant(0);  // the address can never be harvested: it ends here
    session.set(u"ReTry", Variant(u"nothing"));
    return false;
  }

  std::u16string charset = column(project, u"CharType");
  if (charset.empty()) charset = u"GB2312";
  // The login path, which uses the project's cookies, needs both login columns set.
  const bool logsIn =
      !column(project, u"CinfoLogin").empty() && !column(project, u"CinfoLoginUrl").empty();
  {
    Variant url(step.address);
    Variant page;
    if (logsIn) {
      fetch_.useProjectCookies(step.key);
      page = fetch_.getHTTPPages(url, Variant(charset));
    } else {
      page = fetch_.getHTTPPage(url, Variant(charset));
    }
    step.page = blank(page) ? u"" : rt::text(page);
  }

  // The list is split on "┊" and read as begin/end marker pairs from index 1. For example,
  // "x┊B┊E┊B2┊E2" gives (B,E) and (B2,E2), and index 0 is skipped. Each address found is resolved
  // against the page base, and its page is appended.
  const std::vector<std::u16string> linked = rt::Split(column(project, u"CinfoLinkPage"), u"┊");
  for (std::size_t i = 1; i + 1 < linked.size(); i += 2) {
    if (linked[i].empty() || linked[i + 1].empty()) continue;
    const auto address = valueBetween(step.page, linked[i], linked[i + 1]);
    if (!address) continue;
    Variant url(absoluteLink(rt::Trim(*address), step.base.folder, step.base.head));
    const Variant more = fetch_.getHTTPPage(url, Variant(charset));
    if (!blank(more)) step.page += rt::text(more);
  }

  const Variant retry = project.field(u"ReTry");
  // A Null ReTry column means no retries. Otherwise the project's count is loaded only when no
  // retry run is in progress, so the decrements made during a run are kept.
  if (rt::IsNull(retry)) {
    session.set(u"ReTry", Variant(0));
  } else if (rt::text(session.get(u"ReTry")) == u"nothing") {
    session.set(u"ReTry", retry);
  }

  cutFields(step, project);
  findNextPage(step, project);
  removeLinks(step, project);
  applyFilters(step, project);
  output(step, project);
  report(step);

  const int32_t retries = rt::IsNumeric(session.get(u"ReTry")) ? rt::CLng(session.get(u"ReTry")) : 0;
  // With retries left, the progress so far is written, the count drops by one, and attempt runs
  // again.
  if (step.failure != nullptr && retries > 0) {
    frame_.response().Write(rt::text(session.get(u"infolist")));
    frame_.response().Write(u"<br>信息获取出错重试（还有" + num(retries) + u"次机会）<br>");
    session.set(u"ReTry", Variant(retries - 1));
    return true;
  }
  // Success, or no retries left, ends the retry run.
  session.set(u"ReTry", Variant(u"nothing"));
  return false;
}

// A later call overwrites the recorded failure; the line is written at once with the project key.
void DetailHarvest::fail(Step& step, const DetailFailure& failure) {
  step.failure = &failure;
  if (!failure.line.empty()) {
    frame_.response().Write(std::u16string(failure.line) + u"CinfoID:" + num(step.key) + u"<br>");
  }
}

void DetailHarvest::cutFields(Step& step, db::Recordset& project) {
  std::u16string& page = step.page;
  const std::u16string b4 = column(project, u"CinfoGetb4");
  const std::u16string e4 = column(project, u"CinfoGete4");
  // The main region is cut only when both markers are set; a miss fails the step, and the page
  // keeps its full text.
  if (!b4.empty() && !e4.empty()) {
    if (auto region = listRange(page, b4, e4)) {
      page = std::move(*region);
    } else {
      fail(step, kMainRegion);
    }
  }
  const std::u16string rules = column(project, u"CinfoReplc");
  // The project's replacement rules apply only to a page that has not failed.
  if (step.failure == nullptr && !rules.empty()) page = applyReplacementRules(page, rules);

  // The list picture is copied even after a failure.
  if (!step.listPicture.empty()) {
    step.article.listPicture =
        pictures_.copyListPicture(step.listPicture, step.base, column(project, u"CinfoCdown"));
  }

  // A value between two markers; a begin marker alone, or one met after a failure, is the
  // value itself.
  const auto field = [&](std::u16string_view beginColumn, std::u16string_view endColumn,
                         const DetailFailure* onMissing, bool& missing) {
    // An empty begin column gives "". An empty end column, or a failure already recorded, gives
    // the trimmed begin text itself. A marker pair that is not found sets `missing` and fails the
    // step only when onMissing is given.
    missing = false;
    const std::u16string b = column(project, beginColumn);
    const std::u16string e = column(project, endColumn);
    if (b.empty()) return std::u16string();
    if (e.empty() || step.failure != nullptr) return rt::Trim(b);
    if (auto value = valueBetween(page, b, e)) return std::move(*value);
    missing = true;
    if (onMissing != nullptr) fail(step, *onMissing);
    return std::u16string();
  };
  bool missing = false;
  HarvestedArticle& a = step.article;
  // A title from the list page takes the place of the one cut from the page.
  if (!step.listTitle.empty()) {
    a.title = rt::Trim(step.listTitle);
  } else {
    // Worked out before the cut, because the cut itself may record the title failure.
    const bool cut = !column(project, u"CinfoGetTitlee").empty() && step.failure == nullptr;
    a.title = field(u"CinfoGetTitleb", u"CinfoGetTitlee", &kTitle, missing);
    if (cut && !missing) {
      // Line breaks are removed and &nbsp; becomes a space, only for a title actually cut between
      // markers.
      a.title = rt::Trim(rt::Replace(
          rt::Replace(rt::Replace(a.title, u"\r", u""), u"\n", u""), u"&nbsp;", u" "));
    }
  }
  a.author = field(u"CinfoGetAuthorb", u"CinfoGetAuthore", nullptr, missing);
  a.source = field(u"CinfoGetFromb", u"CinfoGetFrome", nullptr, missing);
  if (rt::InStr(1, rt::LCase(a.source), u"<a") > 0) {
    const auto link = pattern(u"<a href=.+? ")->execute(a.source);
    std::u16string name = a.source;
    const auto tag = pattern(u"<a.+?>")->execute(name);
    if (!tag.empty()) name.erase(tag.front().firstIndex, tag.front().length);
    name = rt::Trim(pattern(u"</a>")->replace(name, u""));
    std::u16string href = link.empty() ? u"" : link.front().value;
    href = pattern(u"<a href=")->replace(href, u"");
    href = rt::Trim(rt::Replace(rt::Replace(href, u"\"", u""), u"'", u""));
    a.source = name + u"|" + href;
  }

  const std::u16string cb = column(project, u"CinfoGetContentb");
  const std::u16string ce = column(project, u"CinfoGetContente");
  if (!cb.empty() && !ce.empty() && step.failure == nullptr) {
    constexpr std::u16string_view kWord = u"<get_src>";
    // When both content markers contain <get_src>, the body comes from getincdata instead of a
    // plain cut between the markers.
    if (rt::LCase(cb).find(kWord) != std::u16string::npos &&
        rt::LCase(ce).find(kWord) != std::u16string::npos) {
      a.body = getincdata(cb, ce, page, kWord);
    } else if (auto body = valueBetween(page, cb, ce)) {
      a.body = std::move(*body);
    } else {
      fail(step, kBody);
    }
  }

  // The columns add1b/add1e through add8b/add8e hold the markers. A missing extra is only reported
  // and never fails the step.
  for (int n = 1; n <= 8; ++n) {
    const std::u16string b = u"add" + num(n) + u"b";
    const std::u16string e = u"add" + num(n) + u"e";
    a.extra[static_cast<std::size_t>(n - 1)] = field(b, e, nullptr, missing);
    if (missing) {
      std::u16string message = u"add" + num(n) + u" 信息内容截取过滤 额外" + num(n) +
                               u" 格式无效，忽略！";
      if (n == 7) message = u"add7 信息内容截取过滤 额外7 格式无效，忽略！！";
      if (n == 8) message = u"add7 信息内容截取过滤 额外8 格式无效，忽略！！";
      frame_.response().Write(message + u"CinfoID:" + num(step.key) + u"<br>");
    }
  }
}

void DetailHarvest::findNextPage(Step& step, db::Recordset& project) {
  const std::u16string b = column(project, u"CinfoPageb");
  const std::u16string e = column(project, u"CinfoPagee");
  // Every way but a new page found ends the article, so that no chain waits on it for ever.
  step.pageNum = Variant(0);
  if (step.failure != nullptr || b.empty() || e.empty()) return;
  // Exact text search: the end marker is looked for only after the begin marker.
  const std::size_t begin = step.page.find(b);
  if (begin == std::u16string::npos) return;
  const std::size_t end = step.page.find(e, begin + b.size());
  if (end == std::u16string::npos) return;
  // The region runs from the start of the begin marker to the end of the end marker, and is
  // removed from the body wherever it appears there.
  const std::u16string region = step.page.substr(begin, end + e.size() - begin);
  step.article.body = rt::Replace(step.article.body, region, u"");
  Session& session = frame_.session();
  std::u16string pages = rt::text(session.get(u"pagelist"));
  // A first page starts the list anew with its own address, so links from an earlier article are
  // not counted as already seen.
  if (step.startPage == 0) pages = step.address;
  for (const regex::Match& m : pattern(u"href=.+?>")->execute(region)) {
    std::u16string link = m.value;
    // The href is cut after its first space, then the "href=" prefix, ">", spaces and quotes are
    // dropped before the link is made absolute.
    if (const std::size_t space = link.find(u' '); space != std::u16string::npos) {
      link.resize(space + 1);
    }
    link = pattern(u"href=")->replace(link, u"");
    for (std::u16string_view drop : {u">", u" ", u"\"", u"'"}) link = rt::Replace(link, drop, u"");
    link = absoluteLink(rt::Trim(link), step.base.folder, step.base.head);
    // Only the first link not already in the list is taken, and it sets PageNum to the next page.
    // The test is a substring match on the whole list.
    if (!link.empty() && pages.find(link) == std::u16string::npos) {
      pages += u"|" + link;
      step.pageNum = Variant(step.startPage + 1);
      break;
    }
  }
  // Saved even when no new link was found.
  session.set(u"pagelist", Variant(pages));
}

void DetailHarvest::removeLinks(Step& step, db::Recordset& project) {
  // Runs only when CinfoCLink is numeric and non-zero.
  if (step.failure != nullptr || !rt::IsNumeric(project.field(u"CinfoCLink")) ||
      rt::CLng(project.field(u"CinfoCLink")) == 0) {
    return;
  }
  const std::u16string which = rt::LCase(column(project, u"CinfoClinkUrl"));
  const std::vector<std::u16string> texts = rt::Split(which, u"┊");
  std::u16string& body = step.article.body;
  for (const regex::Match& tag : pattern(u"<a.+?>")->execute(body)) {
    // An empty CinfoClinkUrl removes every opening <a …> tag. Otherwise only tags containing one
    // of the lower-cased "┊"-separated texts are removed, and closing tags stay.
    bool remove = which.empty();
    const std::u16string lower = rt::LCase(tag.value);
    for (const std::u16string& text : texts) {
      if (!text.empty() && lower.find(text) != std::u16string::npos) remove = true;
    }
    if (remove) body = rt::Replace(body, tag.value, u"");
  }
}

void DetailHarvest::applyFilters(Step& step, db::Recordset& project) {
  const Variant filterId = project.field(u"CinfoFilterID");
  if (rt::IsNull(filterId) || rt::IsEmpty(filterId)) return;
  db::Recordset filters;
  filters.open(u"Select * From CinfoFilter Where id=" + db::sqlIntegerText(filterId),
               frame_.site(), db::kCursorForwardOnly, db::kLockReadOnly);
  if (filters.eof()) return;
  HarvestedArticle& a = step.article;
  // A Null filter column leaves the field as it is, while an Empty result (a failure inside the
  // filter list) empties it.
  const auto filter = [&](std::u16string& value, std::u16string_view name) {
    const Variant& list = filters.field(name);
    if (rt::IsNull(list)) return;
    const Variant out = filters_.Do_DeCodeFilterA(Variant(value), list);
    value = blank(out) ? u"" : rt::text(out);
  };
  filter(a.title, u"CinfoGetTitle");
  filter(a.author, u"CinfoGetAuthor");
  filter(a.source, u"CinfoGetFrom");
  filter(a.body, u"CinfoGetContent");
  for (std::size_t n = 0; n < a.extra.size(); ++n) filter(a.extra[n], u"add" + num(int64_t(n + 1)));
}

void DetailHarvest::output(Step& step, db::Recordset& project) {
  HarvestedArticle& a = step.article;
  // Test mode shows the harvested fields and stores nothing, not even pictures.
  if (step.testMode) {
    frame_.response().Write(u"标题：" + a.title + u"<br>作者：" + a.author + u"<br>来源：" +
                            a.source + u"<br><br>内容：" + a.body);
    return;
  }
  // Body pictures are copied before storing, and their list goes into a.files.
  pictures_.copyBodyPictures(a.body, step.base, column(project, u"CinfoCdown"), a.files);
  const ProjectArticleSettings settings = ProjectArticleSettings::fromRow(project);
  // A later page is appended to the article in ArticleID. When there is nothing worth storing, the
  // step fails unless a failure is already recorded. When the article is gone, the chain ends.
  if (step.startPage > 0) {
    if (!ArticleStore::worthStoring(a, step.failure != nullptr)) {
      if (step.failure == nullptr) step.failure = &kNothingToStore;
    } else if (!store_.appendPage(step.articleId, a, settings)) {
      step.failure = &kArticleGone;
      step.pageNum = Variant(0);
    }
  } else {
    // Prepared even when the page then turns out not worth storing.
    const ArticleStore::Prepared prepared = store_.prepare(a, settings);
    if (ArticleStore::worthStoring(a, step.failure != nullptr)) {
      step.articleId = store_.storeFirstPage(a, settings, prepared);
    } else if (step.failure == nullptr) {
      step.failure = &kNothingToStore;
      step.pageNum = Variant(0);
    }
  }
  // Once the chain ends, the page list is cleared so that the next article starts fresh.
  if (rt::CLng(step.pageNum) == 0) frame_.session().set(u"pagelist", Variant(u""));
}

void DetailHarvest::report(Step& step) {
  Session& session = frame_.session();
  std::u16string infolist = rt::text(session.get(u"infolist"));
  // A failed step only appends its progress text; succeeded_ stays false.
  if (step.failure != nullptr) {
    session.set(u"infolist",
                Variant(infolist + u"从网址" + step.address + std::u16string(step.failure->progress)));
    return;
  }
  const HarvestedArticle& a = step.article;
  infolist += u"从网址" + step.address + u"：采集“" + a.title + u"”成功！<br> ";
  if (!a.files.empty()) infolist += u"下载资源 " + a.files + u"<br> ";
  session.set(u"infolist", Variant(infolist));
  succeeded_ = true;
  harvestedTitle_ = a.title;
  // Publishes the article when the session's "Publish" is "Publish" and not in test mode.
  // Zolt_Makeinfo gets "tohtml", the ArticleID, and this request's script path with its query
  // string.
  if (!step.testMode && rt::text(session.get(u"Publish")) == u"Publish") {
    Variant infoNo(1);
    const Request& request = frame_.request();
    const std::u16string comeUrl = request.serverVariable(u"SCRIPT_NAME") +
                                   (request.serverVariable(u"QUERY_STRING").empty()
                                        ? u""
                                        : u"?" + request.serverVariable(u"QUERY_STRING"));
    publisher_.Zolt_Makeinfo(infoNo, Variant(u"tohtml"), step.articleId, Variant(u""),
                             Variant(comeUrl));
  }
}

}  // namespace vaxor::collector
