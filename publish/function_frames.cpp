/*
 * Writes the top and bottom frame files of the site's or the shop's function pages from the
 * default layout template of that kind. The two entries differ only in the Kind they pass to
 * publish: guard label, layout query, messages, headings and file names. publish reads the
 * template, fills it like a page (script guard, site placeholders, labels) and splits it at
 * "[Asp]". It then writes the first two parts through writer_.writeServerFrame below CgiPath,
 * reporting each on the response.
 */
#include "publish/function_frames.h"

#include "frame/frame.h"
#include "host/db/recordset.h"
#include "host/runtime.h"
#include "labels/label_expander.h"
#include "output/page_writer.h"
#include "publish/page_support.h"
#include "publish/server_script_guard.h"

namespace vaxor::publish {

// What tells the site's frames from the shop's.
struct FunctionFrames::Kind {
  // Name under which frame_.guard reports failures.
  std::u16string_view label;
  std::u16string_view query;
  // Written to the response when no default template exists; no file is written then.
  std::u16string_view noTemplate;
  // Headings opening each frame's report row, and the message written when the filled template has
  // no "[Asp]".
  std::u16string_view topHeading, bottomHeading, noSplit;
  // File names appended to CgiPath.
  std::u16string_view topFile, bottomFile;
};

namespace {

const FunctionFrames::Kind kSiteFrames{
    u"zolcode.zolt_Makeaspframe",
    u"select layoutid,layoutname,TempletContent from layout where LayoutType=9 and IsDefault<>0",
    u"暂无默认的功能页面模板，请创建功能页面模板，或将欲应用的功能页面模板设定为默认<br>",
    u"<tr><td colspan=2 class='tdbg' height=23>网站功能页Top部分",
    u"<tr><td colspan=2 class='tdbg' height=23>网站功能页Buttom部分",
    u"<tr><td colspan=2 class='tdbg' "
    u"height=23>网站功能页模板中未找到标签[Asp]，无法确定Top、Buttom内容，请在功能页模板中插入标签["
    u"Asp]。",
    u"Top.asp",
    u"Buttom.asp"};

// Fields in Kind's declaration order; this set differs from the site's in layout type 8 and the
// "ec" prefix of the file names.
const FunctionFrames::Kind kShopFrames{
    u"zolcode.zolt_ecMakeaspframe",
    u"select layoutid,layoutname,TempletContent from layout where LayoutType=8 and IsDefault<>0",
    u"暂无默认的电子商务功能页面模板，请创建电子商务功能页面模板，或将欲应用的电子商务功能页面模板"
    u"设"
    u"定为默认",
    u"<tr><td colspan=2 class='tdbg' height=23>电子商务功能页Top部分",
    u"<tr><td colspan=2 class='tdbg' height=23>电子商务功能页Buttom部分",
    u"<tr><td colspan=2 class='tdbg' "
    u"height=23>电子商务功能页模板中未找到标签[Asp]，无法确定Top、Buttom内容，请在功能页模板中插入"
    u"标签[Asp]。",
    u"ecTop.asp",
    u"ecButtom.asp"};

}  // namespace

void FunctionFrames::Zolt_Makeaspframe(const Variant& filepath) {
  publish(kSiteFrames, filepath);
}

void FunctionFrames::Zolt_ecMakeaspframe(const Variant& filepath) {
  publish(kShopFrames, filepath);
}

void FunctionFrames::publish(const Kind& kind, const Variant& filepath) {
  frame_.guard(kind.label, [&] {
    frame_.startPage();
    Response& response = frame_.response();
    std::u16string templet;
    {
      db::Recordset rs;
      // Only the first row is used when several templates of the type are marked default.
      rs.open(kind.query, frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
      if (rs.eof()) {
        rs.close();
        response.Write(kind.noTemplate);
        // Returns from the guarded lambda only, before anything is filled or written.
        return;
      }
      templet = rt::text(rs.field(u"TempletContent"));
      rs.close();
    }
    // Only the template's own text is the administrator's; what the placeholders put in (class
    // names of the search box) counts as outside text, as the labels' does.
    const ServerScriptGuard guard(frame_.random());
    // The template is protected before site placeholders and labels are filled in, and finishPage
    // runs only after all expansion.
    guard.protectTemplate(templet);
    support_.startRun();
    support_.replaceSitePlaceholders(templet, false);
    Variant folder = filepath;
    Variant extension(u"");
    Variant classid(u"");
    expander_.expand(templet, folder, extension, classid, Variant(0));
    guard.finishPage(templet);

    // "A[Asp]B" gives the two frames "A" and "B". With more than one marker, text after the second
    // is never written.
    const std::vector<std::u16string> parts = rt::Split(templet, u"[Asp]");
    // A page without "[Asp]" gives a single part, so only the message is written.
    if (parts.size() < 2) {
      response.Write(kind.noSplit);
      return;
    }
    const std::u16string cgiPath = rt::text(frame_.config.CgiPath);
    const std::pair<std::u16string_view, std::u16string_view> frames[] = {
        {kind.topHeading, kind.topFile}, {kind.bottomHeading, kind.bottomFile}};
    for (std::size_t i = 0; i < 2; ++i) {
      response.Write(frames[i].first);
      // For example CgiPath + "Top.asp" for the site's top frame.
      std::u16string file = cgiPath + std::u16string(frames[i].second);
      std::u16string text = parts[i];
      writer_.writeServerFrame(file, text);
      response.Write(u"</td></tr>");
      // Flushed after each frame so its report line appears while the next one is built.
      response.Flush();
    }
  });
}

}  // namespace vaxor::publish
