/*
 * Puts an article or product body into its template and writes the resulting pages. The Zolt_
 * methods copy the caller's Variants into a Pages value, run the work under a guard and write
 * changed values back. place picks the paging mode: writeSingle replaces the body mark once, while
 * autoPagination and manualPagination cut the body into texts for writeNumbered. writeNumbered
 * writes one page per text, adding the PageLinks line and, for manual pages, the page title list.
 * takeNameFolders and takeProductFolders first move any folders out of the file name.
 */
#include "publish/content_pages.h"

#include "frame/frame.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "output/page_writer.h"
#include "output/published_folders.h"
#include "publish/filled_template.h"
#include "publish/name_folders.h"
#include "publish/page_cuts.h"
#include "publish/page_titles.h"

namespace vaxor::publish {
namespace {

constexpr std::u16string_view kBodyMark = u"[ShowContent]";
constexpr std::u16string_view kPageMark = u"[NextPage]";
constexpr std::u16string_view kSinglePageLine =
    u"</p><p align='center'><font color='red'><b>[1]</b></font></p>";

std::u16string decimal(std::size_t n) {
  // The count is turned into text through a Variant number, as the page scripts would show it.
  return rt::CStr(Variant::number(static_cast<int64_t>(n)));
}

// A number the page passed, where nothing (Empty, Null, "") counts as 0.
int64_t numberOrZero(const Variant& value) {
  // Empty, Null and the empty string give 0 instead of being passed to CLng.
  if (value.isEmpty() || value.isNull() || (value.isString() && value.str().empty())) return 0;
  return rt::CLng(value);
}

// The links under a page: previous, every page with the current one in red, next.
class PageLinks {
 public:
  PageLinks(const ContentPages::Pages& pages, std::size_t count) {
    // Only language 1 gives English labels; any other value gives Chinese ones.
    const bool english = pages.language == 1;
    previous_ = english ? u"Prec Page" : u"上一页";
    next_ = english ? u"Next Page" : u"下一页";
    const std::u16string stem = pages.folder + u"/" + pages.name;
    for (std::size_t k = 1; k <= count; ++k) {
      // With folder "/news", name "a", extension "html" and three pages, this gives
      // "/news/a.html", "/news/a-2.html" and "/news/a-3.html".
      addresses_.push_back(stem + (k == 1 ? u"" : u"-" + decimal(k)) + u"." + pages.extension);
    }
  }
  std::size_t count() const { return addresses_.size(); }
  // Pages are numbered from 1.
  const std::u16string& address(std::size_t k) const { return addresses_[k - 1]; }

  // Appends the line of page `p` to `text`.
  void appendLine(std::u16string& text, std::size_t p) const {
    text += u"</p><p align='center'><b>";
    // The previous link appears only after page 1, and the next link only before the last page.
    if (p > 1) text += u"<a href='" + address(p - 1) + u"'>" + previous_ + u"</a>  ";
    for (std::size_t i = 1; i <= count(); ++i) {
      if (i == p) {
        text += u"<font color='red'>[" + decimal(i) + u"]</font> ";
      } else if (i == 1) {
        text += u"<a href='" + address(1) + u"'>[1]</a> ";
      } else {
        text += u"<a href='" + address(i) + u"' >[" + decimal(i) + u"]</a> ";
      }
    }
    if (p < count()) text += u" <a href='" + address(p + 1) + u"'>" + next_ + u"</a>";
    text += u"</b></p>";
  }

 private:
  std::u16string previous_, next_;
  std::vector<std::u16string> addresses_;
};

// n marks give n+1 parts, empty ones included: "a[NextPage]b[NextPage]" gives "a", "b" and "".
std::vector<std::u16string_view> splitAt(std::u16string_view text, std::u16string_view mark) {
  std::vector<std::u16string_view> parts;
  std::size_t from = 0;
  for (std::size_t at = text.find(mark); at != std::u16string_view::npos;
       at = text.find(mark, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + mark.size();
  }
  parts.push_back(text.substr(from));
  return parts;
}

// The caller's variable gets the new text when it changed.
void writeBack(Variant& variable, const std::u16string& text) {
  // Assigning only on change leaves an unchanged variable as it was, type included.
  if (rt::text(variable) != text) variable = Variant(text);
}

}  // namespace

ContentPages::Paging ContentPages::pagingOf(const Variant& PaginationType) {
  // CDbl is compared, so 1.0 means Automatic while 1.5 or a non-numeric value gives Other, which
  // writes nothing.
  if (!rt::IsNumeric(PaginationType)) return Paging::Other;
  double type = rt::CDbl(PaginationType);
  if (type == 0) return Paging::None;
  if (type == 1) return Paging::Automatic;
  if (type == 2) return Paging::Manual;
  return Paging::Other;
}

void ContentPages::showArticleContent(const Variant& PaginationType, Pages& pages,
                                      const Variant& MaxCharPerPage, std::u16string_view body) {
  frame_.guard(u"zolcode.zolt_showarticlecontent", [&] {
    // Folders leave the name before paging, so every page path below uses the joined folder.
    takeNameFolders(pages);
    place(pagingOf(PaginationType), pages, MaxCharPerPage, body);
  });
}

void ContentPages::place(Paging paging, Pages& pages, const Variant& MaxCharPerPage,
                         std::u16string_view body) {
  switch (paging) {
    case Paging::None:
      writeSingle(pages, body);
      break;
    case Paging::Automatic:
      frame_.guard(u"zolcode.zolt_autopagination",
                   [&] { autoPagination(pages, MaxCharPerPage, body); });
      break;
    case Paging::Manual:
      frame_.guard(u"zolcode.zolt_manualpagination", [&] { manualPagination(pages, body); });
      break;
    case Paging::Other:
      break;
  }
}

void ContentPages::autoPagination(Pages& pages, const Variant& MaxCharPerPage,
                                  std::u16string_view body) {
  const int64_t length = numberOrZero(MaxCharPerPage);
  // This test comes before the length checks, so a length of 0 or less still writes one page when
  // the body is no longer than it (an empty body with length 0, say).
  if (static_cast<int64_t>(body.size()) <= length) {
    writeSingle(pages, body);
    return;
  }
  if (length == 0) throw ScriptError(err::DivisionByZero);
  if (length < 0) {
    throw ScriptError(err::InvalidCall, u"The page length " + rt::text(MaxCharPerPage) +
                                            u" is less than one character");
  }
  std::vector<std::u16string_view> texts;
  std::size_t start = 0;
  // Each page runs from the previous end to this one, starting at 0.
  for (std::size_t end : automaticPageEnds(body, static_cast<std::size_t>(length))) {
    texts.push_back(body.substr(start, end - start));
    start = end;
  }
  writeNumbered(pages, texts, false);
}

void ContentPages::manualPagination(Pages& pages, std::u16string_view body) {
  if (body.find(kPageMark) == std::u16string_view::npos) {
    // A body without marks still gets a single red "[1]" page line after it.
    writeSingle(pages, std::u16string(body) + std::u16string(kSinglePageLine));
    return;
  }
  writeNumbered(pages, splitAt(body, kPageMark), true);
}

void ContentPages::writeSingle(Pages& pages, std::u16string_view text) {
  // Every body mark in the template is replaced.
  pages.page = rt::Replace(pages.page, kBodyMark, text);
  // The name becomes the page's full path, which the callers write back to filename.
  pages.name = pages.folder + u"/" + pages.name + u"." + pages.extension;
  writer_.writeToHtml(pages.name, pages.page);
}

void ContentPages::writeNumbered(const Pages& pages, const std::vector<std::u16string_view>& texts,
                                 bool withTitles) {
  // Pages is const here, so numbered writes leave folder, name and page unchanged for the caller.
  const PageLinks links(pages, texts.size());
  const FilledTemplate page(pages.page, kBodyMark);
  std::u16string titles;
  if (withTitles) {
    // Each article collects its own list; the properties show the last one.
    for (std::size_t i = 1; i <= texts.size(); ++i) {
      // All titles are gathered before any page is written, so each page's list names every page.
      titles += pageTitleOption(texts[i - 1], decimal(i), links.address(i));
    }
    frame_.props.PageTitle1 = Variant(titles);
    frame_.props.PageTitle2 = Variant(u"ok");
  }
  for (std::size_t p = 1; p <= texts.size(); ++p) {
    std::u16string text(texts[p - 1]);
    links.appendLine(text, p);
    // Only a page whose text carries a title gets the list, with its own number passed in.
    if (withTitles && hasPageTitle(text)) text = withPageTitleList(text, decimal(p), titles);
    std::u16string path = links.address(p);
    std::u16string output = page.with(text);
    writer_.writeToHtml(path, output);
  }
}

void ContentPages::takeNameFolders(Pages& pages) {
  // A name without a slash changes nothing, and no folder is checked.
  if (pages.name.find(u'/') == std::u16string::npos) return;
  // Missing levels of the article folder are made before the name's folders are joined to it.
  reportMissingFolders(pages.folder);
  std::vector<std::u16string> parts = rt::Split(pages.name, u"/");
  // Folder "/news" with name "x/y/a" becomes folder "/news/x/y" and name "a".
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) pages.folder += u"/" + parts[i];
  pages.name = parts.back();
}

void ContentPages::takeProductFolders(Pages& pages) {
  // A folder of "/" is cleared, so the joined folder does not start with "//".
  if (pages.folder == u"/") pages.folder.clear();
  takeLeadingFolders(pages.folder, pages.name, folders_);
}

void ContentPages::reportMissingFolders(std::u16string_view webFolder) {
  // The web folder is mapped to a disk path, and the callback runs for each level that gets made,
  // writing and flushing a line right away.
  folders_.ensure(frame_.server().MapPath(webFolder), [&](const std::filesystem::path& made) {
    Response& response = frame_.response();
    response.Write(u"路径不存在，创建 " + fromUtf8(made.string()) + u"<br>");
    response.Flush();
  });
}

void ContentPages::Zolt_ShowArticleContent(const Variant& PaginationType, Variant& filepath,
                                           Variant& filename, const Variant& InfoFileExt,
                                           const Variant& MaxCharPerPage, Variant& strindex,
                                           const Variant& Content, const Variant& Language) {
  // Language starts at 0 and is set inside the guard, so a bad Language value is reported under
  // the same name as the rest.
  Pages pages{rt::text(filepath), rt::text(filename), rt::text(InfoFileExt), rt::text(strindex), 0};
  frame_.guard(u"zolcode.zolt_showarticlecontent", [&] {
    pages.language = static_cast<int32_t>(numberOrZero(Language));
    takeNameFolders(pages);
    place(pagingOf(PaginationType), pages, MaxCharPerPage, rt::text(Content));
  });
  // The write-back runs after the guard, so values changed before a failure are still returned.
  writeBack(filepath, pages.folder);
  writeBack(filename, pages.name);
  writeBack(strindex, pages.page);
}

void ContentPages::Zolt_ShowProductContent(const Variant& PaginationType, Variant& filepath,
                                           Variant& filename, const Variant& InfoFileExt,
                                           const Variant& MaxCharPerPage, Variant& strindex,
                                           const Variant& Content) {
  Pages pages{rt::text(filepath), rt::text(filename), rt::text(InfoFileExt), rt::text(strindex), 0};
  frame_.guard(u"zolcode.zolt_showproductcontent", [&] {
    // Products never read a language, so their links are always Chinese.
    takeProductFolders(pages);
    place(pagingOf(PaginationType), pages, MaxCharPerPage, rt::text(Content));
  });
  writeBack(filepath, pages.folder);
  writeBack(filename, pages.name);
  writeBack(strindex, pages.page);
}

void ContentPages::Zolt_AutoPagination(Variant& filepath, Variant& filename,
                                       const Variant& InfoFileExt, const Variant& MaxCharPerPage,
                                       const Variant& strContent, Variant& strindex,
                                       const Variant& Language) {
  Pages pages{rt::text(filepath), rt::text(filename), rt::text(InfoFileExt), rt::text(strindex), 0};
  frame_.guard(u"zolcode.zolt_autopagination", [&] {
    pages.language = static_cast<int32_t>(numberOrZero(Language));
    autoPagination(pages, MaxCharPerPage, rt::text(strContent));
  });
  // filepath is not written back because these methods never join folders from the name.
  writeBack(filename, pages.name);
  writeBack(strindex, pages.page);
}

void ContentPages::Zolt_ManualPagination(Variant& filepath, Variant& filename,
                                         const Variant& InfoFileExt, const Variant& strContent,
                                         Variant& strindex, const Variant& Language) {
  Pages pages{rt::text(filepath), rt::text(filename), rt::text(InfoFileExt), rt::text(strindex), 0};
  frame_.guard(u"zolcode.zolt_manualpagination", [&] {
    pages.language = static_cast<int32_t>(numberOrZero(Language));
    manualPagination(pages, rt::text(strContent));
  });
  writeBack(filename, pages.name);
  writeBack(strindex, pages.page);
}

// Converts the page's arguments to text and wraps the option text in a Variant.
Variant ContentPages::setPageTitle(const Variant& str, const Variant& p, const Variant& l) {
  return Variant(pageTitleOption(rt::text(str), rt::text(p), rt::text(l)));
}

// Converts the page's arguments to text for the title-list helper and returns its result as a
// Variant.
Variant ContentPages::makePageTitle(const Variant& str, const Variant& p, const Variant& spt) {
  return Variant(withPageTitleList(rt::text(str), rt::text(p), rt::text(spt)));
}

}  // namespace vaxor::publish
