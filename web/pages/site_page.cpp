/*
 * Opens the site database named by the session value "connstr" and reads SitePath, CgiPath and
 * SiteName from the lowest-ID Config row. It then wraps page output in the frames that publishing
 * leaves below CgiPath. writeTop and writeBottom work as a pair: the first opens two div elements
 * after the top frame, and the second closes them before the bottom frame. A frame that cannot be
 * read is replaced by plain markup.
 */
#include "web/pages/site_page.h"

#include <fstream>
#include <sstream>

#include "host/db/statement_values.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::web {
namespace {

constexpr std::u16string_view kSource = u"site page";

}  // namespace

SitePage::SitePage(LocalPage& page) : page_(page) {
  site_.setSiteFolder(page.context().siteFolder);
  site_.open(rt::text(page.session().get(u"connstr")));
  db::Statement config = site_.session()->prepare(
      "SELECT SitePath, CgiPath, SiteName FROM Config ORDER BY ID LIMIT 1", kSource);
  if (config.step()) {
    sitePath_ = fromUtf8(db::columnText(config, 0));
    cgiPath_ = fromUtf8(db::columnText(config, 1));
    siteName_ = fromUtf8(db::columnText(config, 2));
  }
  // A missing Config row or an empty SitePath means the web root, and an empty CgiPath then
  // follows SitePath.
  if (sitePath_.empty()) sitePath_ = u"/";
  if (cgiPath_.empty()) cgiPath_ = sitePath_;
}

std::string SitePage::charset() const {
  std::string name = toUtf8(rt::text(page_.application().get(kSiteCharset)));
  // An empty application value for the site charset means gb2312.
  return name.empty() ? "gb2312" : name;
}

// Any failure, whether a path that MapPath rejects or a file that will not open, gives empty text,
// which callers treat as no frame. An empty file is treated the same way.
std::u16string SitePage::frame(std::u16string_view file) {
  std::filesystem::path path;
  try {
    path = page_.server().MapPath(cgiPath_ + std::u16string(file));
  } catch (const ScriptError&) {
    return {};
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // Frame files are stored in the site's charset, the same one used for the page head.
  return decodeText(bytes.str(), charset());
}

void SitePage::writeTop(std::u16string_view title) {
  std::u16string top = frame(u"Top.asp");
  if (top.empty()) {
    top =
        u"<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
        u"charset=" +
        fromUtf8(charset()) + u"\"><title>" + escapeMarkup(siteName_) + u"</title><link href=\"" +
        escapeMarkup(sitePath_) +
        u"css/style.css\" rel=\"stylesheet\" type=\"text/css\"></head><body>\n";
  }
  write(top);
  write(u"<div class=\"box funcbox\"><div class=\"boxtitle\"><h2>" + escapeMarkup(title) +
        u"</h2></div><div class=\"boxbody\">\n");
}

void SitePage::writeBottom() {
  write(u"</div></div>\n");
  std::u16string bottom = frame(u"Buttom.asp");
  write(bottom.empty() ? u"</body></html>\n" : bottom);
}

void SitePage::showMessage(std::u16string_view title, std::u16string_view text) {
  writeTop(title);
  // text is written unescaped, so callers pass markup. Only sitePath_ is escaped here.
  write(u"<p class=\"message\">" + std::u16string(text) +
        u"</p><p><a href=\"javascript:history.go(-1)\">&lt;&lt; 返回上一页</a> &nbsp; <a href=\"" +
        escapeMarkup(sitePath_) + u"\">网站首页</a></p>\n");
  writeBottom();
}

std::u16string escapeMarkup(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    switch (c) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'>':
        out += u"&gt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      case u'\'':
        out += u"&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Only ASCII spaces are trimmed. At most eighteen digits keep n * 10 + 9 inside int64_t. Example:
// "  42 " gives 42, and "0" gives nullopt when least is 1.
std::optional<int64_t> wholeNumber(std::u16string_view text, int64_t least, int64_t most) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  if (text.empty() || text.size() > 18) return std::nullopt;
  int64_t n = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    n = n * 10 + (c - u'0');
  }
  if (n < least || n > most) return std::nullopt;
  return n;
}

}  // namespace vaxor::web
