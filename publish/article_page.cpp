/*
 * Builds and writes one article page from its template. publish copies the cached template and
 * fills it in a fixed order: the location paths (which set the folder the page is written to and
 * the frame's current class), the related lists, the common placeholders, the prepared body and
 * the kind placeholders. It then expands the labels and only after that adds the neighbour links,
 * so those links are never label-expanded. Stored text is neutralized before expansion so its tags
 * stay text. Gallery articles go to GalleryPages with the filled page; every other kind gets a
 * progress line and is paged by ContentPages.
 */
#include "publish/article_page.h"

#include <span>
#include <vector>

#include "fragments/fragments.h"
#include "frame/frame.h"
#include "frame/publish_context.h"
#include "host/runtime.h"
#include "labels/label_expander.h"
#include "markup/tag_guard.h"
#include "markup/tag_scan.h"
#include "publish/article_kinds.h"
#include "publish/article_values.h"
#include "publish/batch_lookups.h"
#include "publish/content_pages.h"
#include "publish/gallery_pages.h"
#include "publish/template_cache.h"

namespace vaxor::publish {
namespace {

// Item kind 3, the picture gallery, whose pages GalleryPages writes instead of ContentPages.
constexpr int kGallery = 3;
// Title width handed to the previous and next article links.
const Variant kNeighbourTitleWidth(100);

// The extension of the article pages: what follows the last "." of the template's file name
// (the whole name without one), or "html".
std::u16string pageExtension(const std::u16string& layoutPath) {
  // Only the file name is searched for the dot, so a dot in a folder name is ignored:
  // "tpl/v1.0/page" gives "page", "tpl/article.shtml" gives "shtml", and "tpl/a." gives an empty
  // extension and therefore "html".
  std::size_t slash = layoutPath.find_last_of(u"/\\");
  std::u16string name = slash == std::u16string::npos ? layoutPath : layoutPath.substr(slash + 1);
  std::size_t dot = name.rfind(u'.');
  std::u16string extension = dot == std::u16string::npos ? name : name.substr(dot + 1);
  return extension.empty() ? u"html" : extension;
}

// Each tag from `opening` through the first "]" after it gets the value `valueOf` gives for its
// three comma-separated parts (the last without its "]"); a tag of another shape is removed. A
// value is never searched again, so a value holding the opening cannot loop.
template <class ValueOf>
void replaceTags(std::u16string& page, std::u16string_view opening, ValueOf&& valueOf) {
  std::size_t from = 0;
  while (true) {
    const std::size_t begin = page.find(opening, from);
    if (begin == std::u16string::npos) return;
    // A tag with no closing bracket ends the scan; it and everything after it stay as they are.
    const std::size_t end = page.find(u']', begin + opening.size());
    if (end == std::u16string::npos) return;
    const std::u16string piece = page.substr(begin, end + 1 - begin);
    // The opening holds the first comma, so "[Strpath,>>,1]" splits into "[Strpath", ">>" and
    // "1]"; pop_back then drops the "]" and the callback gets ">>" and "1". Two or four parts
    // leave the value empty, which removes the tag.
    std::vector<std::u16string> parts = rt::Split(piece, u",");
    std::u16string value;
    if (parts.size() == 3) {
      parts[2].pop_back();
      value = valueOf(parts[1], parts[2]);
    }
    // The text before begin is kept as it is, so values already put in are never rewritten.
    page =
        page.substr(0, begin) + rt::Replace(std::u16string_view(page).substr(begin), piece, value);
    // Resuming right after the inserted value skips it, so a value containing the opening is not
    // scanned again.
    from = begin + value.size();
  }
}

// Plain replacement for values the code makes itself (ids, configured paths and names), whose tags
// are meant to work.
void fill(std::u16string& page, std::u16string_view placeholder, std::u16string_view value) {
  markup::replaceAll(page, placeholder, value);
}

// Stored text before the labels are expanded: its label tags must stay text.
void fillStored(std::u16string& page, std::u16string_view placeholder, std::u16string_view value) {
  // Checks first so neutralizeTags runs only when the placeholder occurs.
  if (page.find(placeholder) != std::u16string::npos) {
    markup::replaceAll(page, placeholder, markup::neutralizeTags(value));
  }
}

}  // namespace

std::shared_ptr<const std::u16string> ArticlePage::templateOf(const ArticleValues& article,
                                                              const std::u16string& sequence) {
  Response& response = frame_.response();
  // Progress text naming the article by title and id, used by both failure reports.
  const std::u16string named = u"文章：" + article.title + u"    序号：" + rt::text(article.id);
  // A null template path is also appended to the session's PublishError text, so such failures of
  // a run accumulate there; this report carries no sequence number.
  if (article.layoutPath.isNull()) {
    const std::u16string line = named + u"    无模板，请为此选择模板<br>";
    response.Write(line);
    Session& session = frame_.session();
    session.set(u"PublishError", Variant(rt::text(session.get(u"PublishError")) + line));
    return nullptr;
  }
  const std::u16string layout = rt::text(article.layoutPath);
  std::shared_ptr<const std::u16string> text;
  // An empty path skips loading and leaves text null, which is reported below like a missing or
  // unreadable file.
  if (!layout.empty()) text = templates_.load(frame_.server().mapInside(layout, LinkUse::Whole));
  if (!text) {
    response.Write(sequence + u". " + named +
                   u"    无文章模板或者模板不存在，请为此文章选择文章模板");
    response.Write(u"<br>");
  }
  return text;
}

void ArticlePage::fillLocationPaths(std::u16string& page, const ArticleValues& article,
                                    Variant& folder) {
  // folder is passed through by reference: afterwards it holds the folder the location path set.
  replaceTags(page, u"[Strpath,", [&](const std::u16string& separator, const std::u16string& link) {
    return markup::neutralizeTags(lookups_.locationPath(article.classId, separator, link, folder));
  });
}

void ArticlePage::fillRelatedLists(std::u16string& page, const ArticleValues& article) {
  replaceTags(page, u"[Keyword,", [&](const std::u16string& count, const std::u16string& width) {
    // No keywords gives a single space in place of the tag, and no list is queried.
    if (rt::text(article.keywords).empty()) return std::u16string(u" ");
    // Every list is keyed by the article's own keywords.
    Variant key = article.keywords;
    // key goes in holding the keywords, and its text after the call becomes the tag's value.
    fragments_.articles.Zolt_Relation(key, Variant(count), Variant(width), article.id);
    return markup::neutralizeTags(rt::text(key));
  });
}

void ArticlePage::fillCommonPlaceholders(std::u16string& page, const ArticleValues& a) {
  const frame::SiteConfig& config = frame_.config;
  // The search box is fetched only when the page uses it; BatchLookups builds it once per batch.
  if (page.find(u"[Strsearch]") != std::u16string::npos) {
    fill(page, u"[Strsearch]", markup::neutralizeTags(lookups_.searchBox()));
  }
  fillStored(page, u"[User]", a.editor);
  fill(page, u"[CgiPath]", rt::text(config.CgiPath));
  fillStored(page, u"[Otime]", rt::text(a.updateTime));
  fill(page, u"[ArticleID]", rt::text(a.id));
  fillStored(page, u"[RelationPic]", a.defaultPic);
  fill(page, u"[SitePath]", rt::text(config.SitePath));
  fill(page, u"[ClassID]", rt::text(a.classId));
  // The class lookups are skipped when their placeholder is absent; rootClassName throws
  // ScriptError 3021 for a missing class, so only pages showing the root name can fail that way.
  if (page.find(u"[ClassName]") != std::u16string::npos) {
    fillStored(page, u"[ClassName]", lookups_.className(a.classId));
  }
  if (page.find(u"[RootClassName]") != std::u16string::npos) {
    fillStored(page, u"[RootClassName]", lookups_.rootClassName(a.classId));
  }
  fill(page, u"[SiteUrl]", rt::text(config.SiteUrl));
  fill(page, u"[SiteName]", rt::text(config.SiteName));
  fillStored(page, u"[Stars]", rt::text(a.stars));
  fillStored(page, u"[InfoPicUrl]", a.infoPic);
  fillStored(page, u"[SubTitle]", a.subTitle);
}

void ArticlePage::fillNeighbours(std::u16string& page, const ArticleValues& a) {
  auto& links = fragments_.articles;
  // Each neighbour link is queried only when its placeholder occurs.
  if (page.find(u"[ShowPrevArticle]") != std::u16string::npos) {
    fill(page, u"[ShowPrevArticle]",
         rt::text(links.Zolt_ShowPrevArticle(kNeighbourTitleWidth, a.id, a.classId)));
  }
  if (page.find(u"[ShowNextArticle]") != std::u16string::npos) {
    fill(page, u"[ShowNextArticle]",
         rt::text(links.Zolt_ShowNextArticle(kNeighbourTitleWidth, a.id, a.classId)));
  }
}

void ArticlePage::publish(ArticleValues& article, int64_t position, int64_t sequence) {
  const frame::PublishContext::Owner owner(u"article", rt::CLng(article.id));
  const std::u16string number = rt::CStr(Variant::number(sequence));
  const std::shared_ptr<const std::u16string> layout = templateOf(article, number);
  if (!layout) return;
  const std::u16string extension = pageExtension(rt::text(article.layoutPath));
  // The cached template is shared, so the page is a copy filled in place.
  std::u16string page = *layout;
  // A copy of the stored folder; the location paths may replace it, and its final value decides
  // pageFolder.
  Variant folder = article.folder;
  fillLocationPaths(page, article, folder);
  fillRelatedLists(page, article);
  fillCommonPlaceholders(page, article);
  std::span<const LinkWord> words;
  // The link words are read only for an article that links words; otherwise the span stays empty
  // and prepareBody links nothing.
  if (article.linksWords) words = lookups_.linkWords();
  article.prepareBody(words, rt::text(frame_.config.SitePath));
  fillKindPlaceholders(page, article, frame_);
  Variant noExtension(u"");
  Variant classId = article.classId;
  // Labels are expanded only after all stored text has been neutralized, with the folder the
  // location paths left.
  expander_.expand(page, folder, noExtension, classId, Variant(0));
  fillNeighbours(page, article);
  const std::u16string pageFolder = rt::text(frame_.config.SitePath) + rt::text(folder);

  // otherParts(0) never throws, so a gallery without extra fields gets an empty list; no progress
  // line is written here for galleries.
  if (kindOf(article) == kGallery) {
    galleries_.write(Gallery{article.id, std::move(page), pageFolder, rt::text(article.fileName),
                             extension, article.title, article.otherParts(0),
                             article.paginationType, article.maxChars, position, sequence});
    return;
  }
  Response& response = frame_.response();
  response.Write(number + u". 文章：" + article.title + u"    序号：" + rt::text(article.id) +
                 u"   ");
  ContentPages::Pages pages{pageFolder, rt::text(article.fileName), extension, std::move(page),
                            article.language};
  // The body goes separately from the filled page, together with the article's pagination type and
  // character limit.
  content_.showArticleContent(article.paginationType, pages, article.maxChars, article.body);
  response.Write(u"<br>");
  // Flushing after each article sends its progress line while the batch is still running.
  response.Flush();
}

}  // namespace vaxor::publish
