/*
 * Publishes one page of a class list on request and sends the browser to it. makeFileAndGotoPage
 * checks Action, reads the class's folder and extension through readClass, parses the page number
 * and builds the file's path. Under a process-wide mutex it redirects when the file exists.
 * Otherwise it runs zolcode4's Zolt_Makeclass for that page, and shows a message when the
 * component did not end the page.
 */
#include "web/pages/make_file_page.h"

#include <filesystem>
#include <mutex>

#include "host/db/statement_values.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"
#include "render/article_item.h"
#include "web/pages/site_page.h"

namespace vaxor::web {
namespace {

constexpr std::u16string_view kSource = u"MakeFileAndGoto.asp";

// One on-demand run at a time in this process: the check for the file and its writing cannot
// interleave with another request's.
std::mutex& publishing() {
  static std::mutex m;
  return m;
}

// The page number of "-7.html", "7" or "7.html"; nullopt for anything else.
std::optional<int64_t> pageNumber(std::u16string_view value) {
  // Example: "-7.html" loses the minus, then the extension after the dot, leaving "7"; "7.h-t" is
  // refused for the dash in its extension.
  if (!value.empty() && value.front() == u'-') value.remove_prefix(1);
  std::size_t dot = value.find(u'.');
  if (dot != std::u16string_view::npos) {
    std::u16string_view extension = value.substr(dot + 1);
    for (char16_t c : extension) {
      if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) {
        return std::nullopt;
      }
    }
    value = value.substr(0, dot);
  }
  return wholeNumber(value, 1, kMaxListPage);
}

struct ListClass {
  std::u16string folder, extension;
};

std::optional<ListClass> readClass(db::Connection& site, int64_t classId) {
  // A class whose filepath is empty counts as missing.
  db::Statement row = site.session()->prepare(
      "SELECT filepath, LayoutPath FROM ArticleClass WHERE Classid = ?1 AND filepath <> ''",
      kSource);
  row.bindKey(1, classId);
  if (!row.step()) return std::nullopt;
  std::u16string layout = fromUtf8(db::columnText(row, 1));
  // A class without a layout publishes .html; otherwise render::pageExtension takes the extension
  // from the layout.
  return ListClass{fromUtf8(db::columnText(row, 0)),
                   layout.empty() ? u"html" : render::pageExtension(layout)};
}

}  // namespace

void makeFileAndGotoPage(LocalPage& page) {
  SitePage site(page);
  Request& request = site.request();
  if (rt::LCase(request.item(u"Action")) != u"tohtml") {
    site.showMessage(u"生成页面", u"参数错误：未指定要执行的操作。");
    return;
  }
  std::optional<int64_t> classId = wholeNumber(request.item(u"CID"), 1, INT32_MAX);
  std::optional<ListClass> listClass = classId ? readClass(site.site(), *classId) : std::nullopt;
  if (!listClass) {
    site.showMessage(u"生成页面", u"参数错误：栏目不存在。");
    return;
  }
  std::u16string asked = request.queryString(u"PageNum");
  if (asked.empty()) asked = request.queryString(u"page");
  std::optional<int64_t> number = pageNumber(asked);
  if (!number) {
    site.showMessage(u"生成页面", u"参数错误：页码必须是1到" +
                                      fromUtf8(std::to_string(kMaxListPage)) + u"之间的整数。");
    return;
  }
  // Example: site path "/", folder "/news", page 7 and extension html give "//news/index-7.html",
  // which the replace turns into "/news/index-7.html". Page 1 gets no number suffix.
  const std::u16string file =
      rt::Replace(site.sitePath() + listClass->folder + u"/index" +
                      (*number == 1 ? std::u16string() : u"-" + fromUtf8(std::to_string(*number))) +
                      u"." + listClass->extension,
                  u"//", u"/");

  // The lock covers both the existence check and the publishing run, so two requests for the same
  // page cannot both write it.
  std::lock_guard lock(publishing());
  // An existing file is answered with a redirect, which ends the page, so it is not written again.
  if (std::filesystem::exists(page.server().MapPath(file))) page.response().Redirect(file);
  ObjectPtr component = page.createObject(u"vaxor.zolcode4");
  std::vector<Variant> none;
  component->invoke(u"syscode", CallKind::Method, none);
  std::vector<Variant> args{Variant(int32_t(*classId)), Variant(u""), Variant(int32_t(*number))};
  // Sends the browser to the page it wrote (the page ends there).
  component->invoke(u"Zolt_Makeclass", CallKind::Method, args);
  component->invoke(u"sysend", CallKind::Method, none);
  // Nothing written: the list has fewer pages, or the class's template is missing.
  page.response().Clear();
  site.showMessage(u"生成页面", u"该栏目没有第 " + fromUtf8(std::to_string(*number)) +
                                    u" 页，或栏目模板不存在。");
}

}  // namespace vaxor::web
