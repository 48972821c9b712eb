#include "output/page_writer.h"

#include <array>

#include "frame/frame.h"
#include "frame/publish_context.h"
#include "host/db/iso_date.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "output/atomic_file.h"
#include "output/published_folders.h"
#include "output/sub_site.h"

namespace vaxor::output {
namespace {

constexpr std::u16string_view kLabel = u"zolcode.zolt_writetohtml";
constexpr std::u16string_view kLabel2 = u"zolcode.zolt_writetohtml2";

// Server script pages are never written by the page writer, whatever the letter case.
bool namesScriptPage(std::u16string_view fpath) {
  return rt::InStr(1, fpath, u".asp", true) > 0;
}

// The caller's text variable: used in place when it holds text, otherwise read as text and
// written back only when the writer changed it.
class TextArgument {
 public:
  explicit TextArgument(Variant& value) : value_(value) {
    if (!value.isString()) {
      copy_ = rt::text(value);
      original_ = copy_;
    }
  }
  ~TextArgument() {
    if (!value_.isString() && copy_ != original_) value_ = Variant(std::move(copy_));
  }
  TextArgument(const TextArgument&) = delete;
  TextArgument& operator=(const TextArgument&) = delete;
  std::u16string& text() { return value_.isString() ? value_.str() : copy_; }

 private:
  Variant& value_;
  std::u16string copy_;
  std::u16string original_;
};

// A redirection asked for before writing: the host ends the page at once, while the writer is
// to go on with the file first. The end is taken up again when the writer is done.
class DeferredEnd {
 public:
  void redirect(Response& response, std::u16string_view url) {
    try {
      response.Redirect(url);
    } catch (const PageEnded&) {
      pending_ = true;
    }
  }
  void resume() const {
    if (pending_) throw PageEnded{};
  }

 private:
  bool pending_ = false;
};

// The byte-order mark that a UTF-16 file needs to be read back; none for other charsets.
std::string_view byteOrderMark(std::string_view encodedMark) {
  if (encodedMark == "\xFF\xFE" || encodedMark == "\xFE\xFF") return encodedMark;
  return {};
}

// Appends to a session list kept as text; in place, since the lists grow with every page of a
// long run.
void appendToSessionText(Session& session, std::u16string_view key, std::u16string_view entry,
                         std::u16string_view separator) {
  Variant* value = session.contents().find(key);
  if (!value) {
    session.set(key, Variant(entry));
    return;
  }
  if (!value->isString()) *value = Variant(rt::text(*value));
  std::u16string& list = value->str();
  if (!list.empty()) list += separator;
  list += entry;
}

}  // namespace

std::u16string publicationStamp(Date at) {
  return u"<!--published at " + fromUtf8(db::isoDateText(at)) + u" : vaxor-->\r\n";
}

std::string_view PageWriter::encodedStamp() {
  Date now = frame_.now();
  if (!stampTime_ || !(*stampTime_ == now)) {
    stampBytes_ = encodeText(publicationStamp(now), kDefaultCharset);
    stampTime_ = now;
  }
  return stampBytes_;
}

void PageWriter::endIfClientGone() {
  Response& response = frame_.response();
  if (!response.IsClientConnected()) response.End();
}

void PageWriter::writeToHtml(std::u16string& fpath, std::u16string& templet, bool isGoDirect) {
  endIfClientGone();
  DeferredEnd end;
  if (isGoDirect) end.redirect(frame_.response(), fpath);
  if (!namesScriptPage(fpath)) writePage(fpath, templet);
  end.resume();
}

void PageWriter::writeServerFrame(std::u16string& fpath, std::u16string& templet) {
  endIfClientGone();
  writePage(fpath, templet);
}

void PageWriter::refusePageOfFailedDatabase(std::u16string_view fpath) const {
  if (!frame_.pageMetDatabaseFailure()) return;
  throw ScriptError(err::DbError, u"The page " + std::u16string(fpath) +
                                      u" was not written: the site database failed while it was "
                                      u"built, and the published page is kept as it was");
}

void PageWriter::writePage(std::u16string& fpath, std::u16string& templet) {
  frame_.guard(kLabel, [&] {
    fpath = rt::Replace(fpath, u"//", u"/");
    refusePageOfFailedDatabase(fpath);
    subSite_.changeChildSiteInfo(templet);
    std::string body = encodeText(templet, kDefaultCharset);
    writeFile(fpath, encodedStamp(), body);
    noteWritten(fpath, templet.empty());
  });
}

void PageWriter::writeToHtml2(std::u16string& fpath, std::u16string& templet,
                              std::u16string_view charset) {
  endIfClientGone();
  if (namesScriptPage(fpath)) return;
  frame_.guard(kLabel2, [&] {
    fpath = rt::Replace(fpath, u"//", u"/");
    refusePageOfFailedDatabase(fpath);
    std::string charsetName = toUtf8(charset);
    subSite_.changeChildSiteInfo(templet);
    // The legacy writer tested the text after putting the stamp in front of it, so an empty
    // template was never noted; the test is on the template as given.
    bool emptyTemplate = templet.empty();
    templet.insert(0, publicationStamp(frame_.now()));
    std::string mark = encodeText(u"\uFEFF", charsetName);
    writeFile(fpath, byteOrderMark(mark), encodeText(templet, charsetName));
    noteWritten(fpath, emptyTemplate);
  });
}

void PageWriter::writeFile(std::u16string_view fpath, std::string_view first,
                           std::string_view second) {
  std::filesystem::path disk = folders_.mapFile(fpath);
  std::array<std::string_view, 2> pieces{first, second};
  // A run that publishes only what changed leaves a file with the same bytes as it is.
  frame::PublishContext* context = frame::PublishContext::current();
  if (context && !context->shouldWrite(fpath, disk, pieces)) return;
  folders_.ensure(disk.parent_path());
  try {
    replaceFileAtomically(disk, pieces);
  } catch (const ScriptError& e) {
    // A folder remembered from earlier in the page may have been removed since (by another
    // page, say): make the folders again and try once more.
    if (e.number() != err::PathNotFound) throw;
    folders_.forget();
    folders_.ensure(disk.parent_path());
    replaceFileAtomically(disk, pieces);
  }
}

void PageWriter::noteWritten(std::u16string_view fpath, bool emptyTemplate) {
  std::u16string link = u"<a href=";
  link += fpath;
  link += u" target='_blank' >";
  link += fpath;
  link += u"</a>";
  Session& session = frame_.session();
  if (emptyTemplate) {
    frame_.response().Write(link + u"：无捆绑模板或者模板为空！");
    appendToSessionText(session, u"PublishError", link + u"：无捆绑模板！<br>", u"");
  } else {
    frame_.response().Write(link + u"：已生成！");
  }
  if (!rt::Trim(fpath).empty()) appendToSessionText(session, u"fpath", fpath, u"|$");
}

void PageWriter::Zolt_WriteToHtml(Variant& fpath, Variant& Templet, const Variant& isGoDirect) {
  std::u16string path = rt::text(fpath);
  bool goDirect = !isGoDirect.isEmpty() && rt::CBool(isGoDirect);
  {
    TextArgument templet(Templet);
    writeToHtml(path, templet.text(), goDirect);
  }
  if (path != rt::text(fpath)) fpath = Variant(std::move(path));
}

void PageWriter::Zolt_WriteToHtml2(Variant& fpath, Variant& Templet, const Variant& CodeEncoding) {
  std::u16string path = rt::text(fpath);
  {
    TextArgument templet(Templet);
    writeToHtml2(path, templet.text(), rt::text(CodeEncoding));
  }
  if (path != rt::text(fpath)) fpath = Variant(std::move(path));
}

}  // namespace vaxor::output
