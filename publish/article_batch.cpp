/*
 * Runs one batch of static article publishing. Zolt_Makeinfo packs the page's arguments into a
 * Request, works out the add mode and calls run. Every failure except the pass-through error
 * becomes an event-log entry that is also written to the response. run resolves the selection, or
 * asks the page to choose first, fetches the batch's rows through batchRows and publishes each
 * article through ArticlePage while marking it published. It then hands the pages and collected
 * files to FTP mirroring, raises InfoNo and lets answer write the completion message or a refresh
 * to the next batch.
 */
#include "publish/article_batch.h"

#include <algorithm>

#include "frame/class_tree.h"
#include "frame/frame.h"
#include "ftp/mirror.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "host/page/event_log.h"
#include "host/runtime.h"
#include "output/sub_site.h"
#include "publish/article_page.h"
#include "publish/article_selection.h"
#include "publish/article_values.h"
#include "publish/batch_lookups.h"
#include "publish/batch_rows.h"
#include "publish/body_pictures.h"
#include "publish/template_cache.h"

namespace vaxor::publish {
namespace {

constexpr std::u16string_view kLabel = u"zolcode.zolt_Makeinfo";

std::u16string decimal(int64_t n) {
  return rt::CStr(Variant::number(n));
}

// An address the page passed, put into an unquoted attribute: the characters that would end the
// attribute or the tag are percent-encoded, which leaves the address the same address.
std::u16string attributeAddress(std::u16string_view address) {
  // Space, tab, CR, LF, both quotes, the angle brackets and the backtick would end an unquoted
  // attribute or the tag.
  constexpr std::u16string_view kEnding = u" \t\r\n\"'<>`";
  constexpr std::u16string_view kHex = u"0123456789ABCDEF";
  std::u16string out;
  for (char16_t c : address) {
    if (kEnding.find(c) == std::u16string_view::npos) {
      out += c;
    } else {
      // Each of these characters is below 0x80, so two hex digits cover it: '"' (0x22) becomes
      // %22.
      out += {u'%', kHex[c >> 4], kHex[c & 15]};
    }
  }
  return out;
}

// The pictures and files of an article for the mirroring, each preceded by "|$".
std::u16string articleFiles(const ArticleValues& article, const std::u16string& sitePath) {
  std::u16string files;
  // Only stored pictures that are not empty are listed, each with the site path in front.
  for (const Variant* picture : {&article.storedDefaultPic, &article.storedInfoPic}) {
    std::u16string stored = rt::text(*picture);
    if (!stored.empty()) files += u"|$" + sitePath + stored;
  }
  std::u16string uploads = rt::text(article.uploadFiles);
  if (!uploads.empty()) {
    // uploadFiles is separated by "|"; with site path "/s/", "a.zip|b.zip" becomes
    // "|$/s/a.zip|$/s/b.zip".
    files += u"|$" + sitePath + rt::Replace(uploads, u"|", u"|$" + sitePath);
  }
  return files + bodyPictureList(article.content, sitePath);
}

}  // namespace

void ArticleBatch::Zolt_Makeinfo(Variant& InfoNo, const Variant& Action, const Variant& ArticleIDk,
                                 const Variant& classidk, const Variant& ComeUrl) {
  try {
    Request request{rt::text(Action), rt::text(ArticleIDk), rt::text(classidk), rt::text(ComeUrl)};
    request.addMode =
        ArticleSelection{request.action, request.articleIds, request.classIds}.addMode();
    run(InfoNo, request);
  } catch (const ScriptError& e) {
    // The pass-through error is rethrown without a report; every other script error and any
    // standard exception is reported.
    if (e.number() == err::PassThrough) throw;
    reportFailure(e);
  } catch (const std::exception& e) {
    reportFailure(frame::Frame::asScriptError(e));
  }
}

void ArticleBatch::reportFailure(const ScriptError& e) {
  // The page shows the event-log text itself.
  const std::u16string text = u"vaxor" + decimal(e.number()) + u" " + e.description() + u" LINE #" +
                              decimal(e.line()) + u" Routine : " + std::u16string(kLabel);
  try {
    // A ScriptError from the event log is swallowed so that the text is still written to the
    // response below.
    frame_.eventLog().report(EventType::Error, text);
  } catch (const ScriptError&) {
    // Without an event log the response still carries the report.
  }
  frame_.response().Write(text);
}

std::u16string ArticleBatch::withChildren(const std::u16string& classIds) {
  db::sqlIntegerList(Variant(classIds));
  Variant children;
  classTree_.Zolt_SunClassID(children, Variant(classIds));
  return db::sqlIntegerList(children);
}

std::optional<SelectionSql> ArticleBatch::selection(const Request& request) {
  SelectionSql selected =
      articleSelectionSql({request.action, request.articleIds, request.classIds},
                          [&](const std::u16string& classes) { return withChildren(classes); });
  // An empty from clause means nothing was chosen; needsClasses picks the prompt, and the link
  // leads back to comeUrl.
  if (!selected.from.empty()) return selected;
  frame_.response().Write(std::u16string(selected.needsClasses ? u"<br><li>请先选定分类！"
                                                               : u"<br><li>请先选定信息！") +
                          u"</li><br><a href=" + attributeAddress(request.comeUrl) +
                          u"> 返 回 </a>");
  return std::nullopt;
}

int64_t ArticleBatch::batchSize() {
  Variant& configured = frame_.config.MakeArticleNum;
  // An empty MakeArticleNum counts as 0. A value of 0 or less is replaced by 1 in the
  // configuration itself, so the later call in answer sees the same size.
  const int64_t size = rt::text(configured).empty() ? 0 : rt::CLng(configured);
  if (size > 0) return size;
  configured = Variant(1);
  return 1;
}

void ArticleBatch::run(Variant& InfoNo, const Request& request) {
  Variant noLayout(u"");
  subSite_.GetChildSiteInfo(noLayout, Variant(0));
  const std::optional<SelectionSql> selected = selection(request);
  if (!selected) return;
  // InfoNo must be a whole number of at least 1, and batch 1 is the first.
  const int64_t batch = db::sqlInteger(InfoNo);
  if (batch < 1) throw ScriptError(err::InvalidCall, u"The batch number must be 1 or more");
  const int64_t size = batchSize();

  const BatchRows rows = batchRows(frame_.site(), *selected, request.addMode, batch, size);
  db::Recordset rs;
  rs.open(rows.sql, frame_.site(), db::kCursorKeyset, db::kLockOptimistic);
  // batchRows may supply the total; otherwise the open recordset's record count is used.
  const int64_t total = rows.total ? *rows.total : rs.recordCount();
  if (total == 0) {
    rs.close();
    // With nothing to publish, answer gets done 0 and total 0, which in both modes writes the
    // completion message.
    answer(request, batch, 0, total);
    return;
  }
  // The first rows.skip records are passed over before publishing starts.
  if (rows.skip > 0) rs.move(rows.skip);

  const std::u16string sitePath = rt::text(frame_.config.SitePath);
  const ArticleColumns columns(rs);
  BatchLookups lookups(frame_, fragments_);
  ArticlePage page(frame_, expander_, fragments_, content_, galleries_, lookups,
                   TemplateCache::shared());
  std::u16string files;
  int64_t done = 0;
  // At most size articles are published, and fewer when the rows run out first.
  for (; !rs.eof() && done < size; rs.moveNext(), ++done) {
    frame_.startPage();
    ArticleValues article(rs, columns, sitePath);
    // The last argument is the article's running number over all batches: with size 10, batch 3
    // and done 4 it is 1 + 4 + 20 = 25.
    page.publish(article, done, 1 + done + size * (batch - 1));
    // Each article is marked published right after its page is written, through the keyset
    // recordset opened with optimistic locking.
    rs.setField(columns.published, Variant(1));
    rs.update();
    files += articleFiles(article, sitePath);
  }
  rs.close();

  // The session's fpath value is passed to MakeFTPFile as both arguments, and then the collected
  // files are passed the same way with doubled slashes collapsed.
  const Variant pages = frame_.session().get(u"fpath");
  mirror_.MakeFTPFile(pages, pages);
  const Variant pictures(rt::Replace(files, u"//", u"/"));
  mirror_.MakeFTPFile(pictures, pictures);
  mirror_.ClearFTPSession();

  // InfoNo is raised only after a batch that published rows; the early returns leave it as it was.
  InfoNo = Variant::number(batch + 1);
  answer(request, batch + 1, done, total);
}

void ArticleBatch::answer(const Request& request, int64_t batch, int64_t done, int64_t total) {
  const int64_t size = batchSize();
  // answer receives batch + 1 from run, so before counts the articles of the batches ahead of the
  // one just run. With size 10 after batch 4, before = 10 × 3 = 30.
  const int64_t before = std::max<int64_t>(0, size * (batch - 2));
  const int64_t shownTotal = request.addMode ? before + total : total;
  // Example, not in add mode: size 10, answer's batch 3, done 10 and total 25 give before 10.
  // Since 20 < 25, the page refreshes to batch 3 and shows "21 - 25".
  const bool finished = request.addMode ? done >= total : done + before >= total;
  Response& response = frame_.response();
  if (finished) {
    response.Write(u"内容发布完成，共发布<font color=red><b>" + decimal(shownTotal) +
                   u"</b></font>条信息！<br>");
    return;
  }
  // Actions containing "Add" go on to Make_add.asp and the others to Make_Info.asp, after two
  // seconds, carrying the URL-encoded arguments.
  const std::u16string next =
      request.action.find(u"Add") != std::u16string::npos ? u"Make_add.asp" : u"Make_Info.asp";
  response.Write(u"<meta http-equiv=\"refresh\" content=\"2;url=" + next + u"?InfoNo=" +
                 decimal(batch) + u"&Action=" + urlEncode(request.action) + u"&AID=" +
                 urlEncode(request.articleIds) + u"&classall=" + urlEncode(request.classIds) +
                 u"\">");
  response.Write(u"共有<font color=red><b>" + decimal(shownTotal) +
                 u"</b></font>条信息需要发布<br><br>即将发布第<font color=red><b>" +
                 decimal(1 + done + before) + u" - " + decimal(shownTotal) +
                 u"</b></font>条信息<br>");
}

}  // namespace vaxor::publish
