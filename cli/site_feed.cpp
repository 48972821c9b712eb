/*
 * Publishes the site feed as one page of a run. The page reads the feed template through its
 * server mapping and has the component fill it with Zolt_GotList. It then rewrites the declared
 * encoding and the item titles, encodes the text in the site's charset and writes the target file
 * with output::replaceFileAtomically. plainTitles scans the filled feed once, left to right,
 * replacing each CDATA title in place.
 */
#include "cli/site_feed.h"

#include <fstream>
#include <sstream>

#include "component/zolcode4.h"
#include "host/encoding.h"
#include "host/page/server.h"
#include "host/real_path.h"
#include "host/runtime.h"
#include "markup/html_filters.h"
#include "output/atomic_file.h"

namespace vaxor::cli {
namespace {

// Item titles come from the title placeholder, which writes them for pages (colour and font
// tags, "&nbsp;" for blanks); a feed carries the title as text.
void plainTitles(std::u16string& feed) {
  constexpr std::u16string_view kOpen = u"<title><![CDATA[", kClose = u"]]></title>";
  for (std::size_t at = feed.find(kOpen); at != std::u16string::npos; at = feed.find(kOpen, at)) {
    const std::size_t begin = at + kOpen.size();
    const std::size_t end = feed.find(kClose, begin);
    // An unterminated title stops the scan, leaving it and the rest of the feed unchanged.
    if (end == std::u16string::npos) return;
    // The filter removes the markup, then "&nbsp;" becomes a plain space: "<font>A&nbsp;B</font>"
    // would end as "A B".
    std::u16string title = rt::Replace(
        markup::applyHtmlFilter(feed.substr(begin, end - begin), markup::HtmlFilter::All),
        u"&nbsp;", u" ");
    feed.replace(begin, end - begin, title);
    // The scan resumes after the replaced title, so text inside a title is never scanned again.
    at = begin + title.size() + kClose.size();
  }
}

}  // namespace

void publishSiteFeed(PublishRun& run, PublishProgress& progress) {
  const SiteSettings& settings = run.settings();
  // Both the template and the target name must be set, or the feed is skipped without a stage.
  if (settings.siteFeedTemplate.empty() || settings.siteFeed.empty()) return;
  progress.stage("site feed");
  run.request("site feed", [&](Dispatch& component) {
    // A reference dynamic_cast throws std::bad_cast if the component is not a Zolcode4.
    frame::Frame& frame = dynamic_cast<component::Zolcode4&>(component).frame();
    std::ifstream in(frame.server().mapInside(settings.siteFeedTemplate, LinkUse::Whole),
                     std::ios::binary);
    if (!in) {
      throw ScriptError(err::FileNotFound, u"找不到订阅模板：" + settings.siteFeedTemplate);
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // The template is read as UTF-8. After the call, args[0] is read back below as the filled
    // feed.
    std::vector<Variant> args{Variant(fromUtf8(bytes.str())), Variant(u""), Variant(u"xml"),
                              Variant(int32_t(0)), Variant(int32_t(0))};
    component.invoke(u"Zolt_GotList", CallKind::Method, args);
    // The template declares UTF-8 for editing; the file declares the charset it is written in.
    std::u16string text = rt::Replace(rt::text(args[0]), u"encoding=\"utf-8\"",
                                      u"encoding=\"" + fromUtf8(settings.charset) + u"\"");
    plainTitles(text);
    const std::string encoded = encodeText(text, settings.charset);
    // The target is the site path from the page's configuration followed by the feed name from the
    // settings.
    const std::u16string target = rt::text(frame.config.SitePath) + settings.siteFeed;
    const std::string_view pieces[] = {encoded};
    // FoldersOnly mapping resolves the target path, and the encoded feed is written as a single
    // piece.
    output::replaceFileAtomically(frame.server().mapInside(target, LinkUse::FoldersOnly), pieces);
    frame.response().Write(u"生成订阅：" + target + u"<br>");
  });
}

}  // namespace vaxor::cli
