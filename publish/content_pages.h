#pragma once
// Article and product bodies put into their page templates at "[ShowContent]": on one page, on
// pages cut automatically by length (publish/page_cuts.h), or on the pages an editor marked with
// "[NextPage]", each page a full copy of the template with a line of page links under the body.
// The first page is folder/name.ext, page k folder/name-k.ext. Every page goes through the page
// writer.
//
// Manual pages may carry titles that become a drop-down list of pages. The list is collected
// afresh for every article: the page-visible PageTitle1 and PageTitle2 hold the last article's.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/variant.h"

namespace vaxor::frame {
class Frame;
}  // namespace vaxor::frame

namespace vaxor::output {
class PageWriter;
class PublishedFolders;
}  // namespace vaxor::output

namespace vaxor::publish {

class ContentPages {
 public:
  ContentPages(frame::Frame& frame, output::PageWriter& writer, output::PublishedFolders& folders)
      : frame_(frame), writer_(writer), folders_(folders) {}

  // What an article's pages are made of, for the C++ callers.
  struct Pages {
    std::u16string folder;  // web path; gains the folders of a name that holds some
    std::u16string name;    // the file name; the page's path after an unpaged write
    std::u16string extension;
    std::u16string page;   // the template, everything but the body done; the page after
                           // an unpaged write
    int32_t language = 0;  // 1: English page links
  };

  // PaginationType 0 writes one page, 1 pages automatically by MaxCharPerPage, 2 at the
  // "[NextPage]" marks; any other value writes nothing. Failures are reported under
  // "zolcode.zolt_showarticlecontent" (the paging methods report their own).
  void showArticleContent(const Variant& PaginationType, Pages& pages,
                          const Variant& MaxCharPerPage, std::u16string_view body);

  // ---- The page methods: arguments as the pages pass them, results written back.
  void Zolt_ShowArticleContent(const Variant& PaginationType, Variant& filepath, Variant& filename,
                               const Variant& InfoFileExt, const Variant& MaxCharPerPage,
                               Variant& strindex, const Variant& Content, const Variant& Language);
  // The same for products: the name's folders are its first two parts, and links are Chinese.
  void Zolt_ShowProductContent(const Variant& PaginationType, Variant& filepath, Variant& filename,
                               const Variant& InfoFileExt, const Variant& MaxCharPerPage,
                               Variant& strindex, const Variant& Content);
  // A page length of 0 or less for a body longer than it is a failure reported under
  // "zolcode.zolt_autopagination"; nothing is written then.
  void Zolt_AutoPagination(Variant& filepath, Variant& filename, const Variant& InfoFileExt,
                           const Variant& MaxCharPerPage, const Variant& strContent,
                           Variant& strindex, const Variant& Language);
  void Zolt_ManualPagination(Variant& filepath, Variant& filename, const Variant& InfoFileExt,
                             const Variant& strContent, Variant& strindex, const Variant& Language);
  static Variant setPageTitle(const Variant& str, const Variant& p, const Variant& l);
  static Variant makePageTitle(const Variant& str, const Variant& p, const Variant& spt);

 private:
  enum class Paging { None, Automatic, Manual, Other };
  static Paging pagingOf(const Variant& PaginationType);

  void place(Paging paging, Pages& pages, const Variant& MaxCharPerPage, std::u16string_view body);
  void autoPagination(Pages& pages, const Variant& MaxCharPerPage, std::u16string_view body);
  void manualPagination(Pages& pages, std::u16string_view body);
  // One page holding `text`; the name becomes its path and the template the page.
  void writeSingle(Pages& pages, std::u16string_view text);
  // One file per text, each followed by the links to all pages. Manual pages also get their
  // title lists.
  void writeNumbered(const Pages& pages, const std::vector<std::u16string_view>& texts,
                     bool withTitles);
  // An article name with folders: the folders join the folder (the article folder's missing
  // levels are made and reported first).
  void takeNameFolders(Pages& pages);
  void takeProductFolders(Pages& pages);
  // Makes the missing levels of a folder below the web root, each with a line in the response.
  void reportMissingFolders(std::u16string_view webFolder);

  frame::Frame& frame_;
  output::PageWriter& writer_;
  output::PublishedFolders& folders_;
};

}  // namespace vaxor::publish
