/*
 * Builds the HTML of a page navigation bar from a PageBarRequest. BarBuilder's constructor derives
 * the page count and the generator addresses, then build picks one layout by display type.
 * pageBarText wraps this for callers that want only the text. PageBar::show and Zolt_ShowPage run
 * the builder under the frame's error guard, store the result as the frame's page bar text, and
 * also write it to the response for type 1. The constructor may rewrite the request's
 * publishPageNumber, and the callers pass that change on.
 */
#include "render/page_bar.h"

#include <cmath>

#include "frame/frame.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::render {
namespace {

std::u16string number(int64_t n) {
  return rt::formatNumber(static_cast<double>(n));
}

// Shown as plain text without links when the current page is the first; kNextLastInactive is used
// the same way on the last page.
constexpr std::u16string_view kFirstPreviousInactive = u"首页 上一页&nbsp;";
constexpr std::u16string_view kNextLastInactive = u"下一页 尾页";
// Ends each line of the script that fullStaticBar emits.
constexpr std::u16string_view kCrLf = u"\r\n";

class BarBuilder {
 public:
  // The request is held by reference, so the publishPageNumber default set below reaches the
  // caller.
  BarBuilder(PageBarRequest& r, std::u16string_view sitePath, std::u16string_view cgiPath) : r_(r) {
    // Checked before dividing, so a zero page size becomes a script error instead of a meaningless
    // page count.
    if (r.perPage == 0) throw ScriptError(err::DivisionByZero);
    // Rounded up: 25 items at 10 per page give 3 pages, 30 give 3, and 31 give 4.
    pages_ = static_cast<int64_t>(
        std::ceil(static_cast<double>(r.totalNumber) / static_cast<double>(r.perPage)));
    const std::u16string generator = std::u16string(sitePath) + std::u16string(cgiPath) +
                                     u"MakeFileAndGoto.asp?Action=tohtml&CID=" + r.publishClassId;
    // Collapses the doubled slash from joining the paths: site path "/" and CGI path "/cgi/" give
    // "/cgi/" rather than "//cgi/".
    generator_ = rt::Replace(generator, u"//", u"/");
    generatorPage_ = rt::Replace(generator + u"&PageNum=", u"//", u"/");
    // With no limit, every page counts as published: for 3 pages it becomes 4, so no page is past
    // it.
    if (r.publishPageNumber == 0) r.publishPageNumber = static_cast<int32_t>(pages_ + 1);
  }

  std::u16string build() {
    // Type 0 and any unlisted value get the full static bar. Type 4's jump box has an empty
    // target.
    switch (r_.type) {
      case 1:
        return dynamicBar();
      case 2:
        return staticLinks() + position();
      case 3:
        return pageNumbers();
      case 4:
        return jumpBox(u"");
      case 5:
        return total(false);
      default:
        return fullStaticBar();
    }
  }

 private:
  // Any page number below 2, including 0 or a negative one, counts as the first.
  bool atFirst() const { return r_.currentPage < 2; }
  // Also true past the end: with 3 pages, both current 3 and current 5 count as last.
  bool atLast() const { return pages_ - r_.currentPage < 1; }

  std::u16string total(bool spaced) const {
    return u"共 <b>" + number(r_.totalNumber) + u"</b> " + r_.unit +
           (spaced ? u"&nbsp;&nbsp;" : u"");
  }
  std::u16string position() const {
    return u"&nbsp;页次：<strong><font color=red>" + number(r_.currentPage) + u"</font>/" +
           number(pages_) + u"</strong>页 ";
  }
  std::u16string pageSize() const {
    return u"&nbsp;<b>" + number(r_.perPage) + u"</b>" + r_.unit + u"/页";
  }
  std::u16string pageBox() const {
    return u"<input type=text size=4 name='page' id='page' style=\"width:2em\" value='" +
           number(r_.currentPage) + u"'>";
  }
  // The number typed in the 'page' box is read at click time and appended to the target as
  // "&page=".
  std::u16string jumpBox(std::u16string_view target) const {
    return pageBox() + u"<input type=button value='转到' onclick=\"javascript:window.location='" +
           std::u16string(target) + u"&page='+document.all('page').value;\">";
  }
  // The file of page n, or the generator for a page beyond the published ones.
  std::u16string staticAddress(int64_t n) const {
    // Page 1 is always the bare file, such as "index.html", whatever the publish limit.
    if (n == 1) return r_.name + u"." + r_.fileExt;
    // With publishPageNumber 3, page 2 gives "index-2." plus the extension. Page 4 gives the
    // generator page address followed by "-4." and the extension.
    const std::u16string& base = n > r_.publishPageNumber ? generatorPage_ : r_.name;
    return base + u"-" + number(n) + u"." + r_.fileExt;
  }
  std::u16string link(std::u16string_view address, std::u16string_view label) const {
    return u"<a href='" + std::u16string(address) + u"'>" + std::u16string(label) + u"</a>";
  }
  std::u16string staticLinks() const {
    std::u16string out;
    if (atFirst()) {
      out += kFirstPreviousInactive;
    } else {
      out += link(staticAddress(1), u"首页") + u"&nbsp;" +
             link(staticAddress(r_.currentPage - 1), u"上一页") + u"&nbsp;";
    }
    if (atLast()) {
      out += kNextLastInactive;
    } else {
      out += link(staticAddress(r_.currentPage + 1), u"下一页") + u"&nbsp;" +
             link(staticAddress(pages_), u"尾页");
    }
    return out;
  }
  // Dynamic pages share one address and differ only in the "&page=" value.
  std::u16string dynamicAddress(int64_t n) const { return r_.name + u"&page=" + number(n); }
  std::u16string dynamicBar() const {
    std::u16string out = u"<table align='center'><tr><td>";
    if (r_.showTotal) out += total(true);
    if (atFirst()) {
      out += kFirstPreviousInactive;
    } else {
      out += link(dynamicAddress(1), u"首页") + u"&nbsp;" +
             link(dynamicAddress(r_.currentPage - 1), u"上一页") + u"&nbsp;";
    }
    if (atLast()) {
      out += kNextLastInactive;
    } else {
      out += link(dynamicAddress(r_.currentPage + 1), u"下一页") + u"&nbsp;" +
             link(dynamicAddress(pages_), u"尾页");
    }
    out += position() + pageSize();
    // With showAllPages, the jump box targets the dynamic address itself.
    if (r_.showAllPages) out += jumpBox(r_.name);
    return out + u"</td></tr></table>";
  }
  std::u16string pageNumbers() const {
    std::u16string out;
    // Lists every page from 1 to the count; the current page is red text instead of a link.
    for (int64_t n = 1; n <= pages_; ++n) {
      if (n == r_.currentPage) {
        out += u"<font color=red>" + number(n) + u"</font>&nbsp;";
      } else {
        out += link(staticAddress(n), number(n)) + u"&nbsp;";
      }
    }
    return out;
  }
  std::u16string fullStaticBar() const {
    std::u16string out;
    if (r_.showTotal) out += total(true);
    out += staticLinks() + position() + pageSize();
    // Without showAllPages, the bar ends after the page size, with no box and no script.
    if (!r_.showAllPages) return out;
    out += pageBox();
    // The hidden SplitPage field carries the publish limit to PageTo, which compares the typed
    // page with it.
    out += u"<input type=hidden size=4 name='SplitPage' id='SplitPage' value='" +
           number(r_.publishPageNumber) + u"'>";
    out +=
        u"<input type=button value='转到' onClick=\"PageNo = "
        u"document.all('Page').value;PageTo(PageNo)\">";
    // Pages beyond the published ones go to the generator, the others to their files.
    const std::u16string lines[] = {
        u"<script language=\"JavaScript\" type=\"text/javascript\">",
        u"function PageTo(PageNo)",
        u"{",
        u"if ((PageNo-document.all('SplitPage').value)>0) {",
        u"location.href='" + generator_ + u"&page='+document.all('page').value;",
        u"} else {",
        u"if (PageNo==1) {",
        u"location.href='" + r_.name + u"." + r_.fileExt + u"';",
        u"} else {",
        u"location.href='" + r_.name + u"-'+document.all('page').value+'." + r_.fileExt + u"';",
        u"} }",
        u"}",
        u"</script>",
    };
    // Each script line ends in CR LF, so the script keeps its line breaks in the page.
    for (const std::u16string& line : lines) out += line + std::u16string(kCrLf);
    return out;
  }

  PageBarRequest& r_;
  int64_t pages_ = 0;
  std::u16string generator_, generatorPage_;
};

}  // namespace

std::u16string pageBarText(PageBarRequest& request, std::u16string_view sitePath,
                           std::u16string_view cgiPath) {
  // The builder is a temporary, but its constructor's change to the request remains.
  return BarBuilder(request, sitePath, cgiPath).build();
}

void PageBar::show(PageBarRequest& request) {
  // The frame's guard reports failures inside build under this label, and frame_.pageBar is
  // assigned only once the text is complete.
  frame_.guard(u"zolcode.zolt_showpage", [&] { build(request); });
}

void PageBar::build(PageBarRequest& request) {
  std::u16string bar =
      pageBarText(request, rt::text(frame_.config.SitePath), rt::text(frame_.config.CgiPath));
  frame_.pageBar = std::move(bar);
  // Only the dynamic bar goes straight to the response; the other types are left for the caller to
  // substitute.
  if (request.type == 1) frame_.response().Write(frame_.pageBar);
}

void PageBar::Zolt_ShowPage(const Variant& strName, const Variant& CurrentPage,
                            const Variant& totalnumber, const Variant& maxperpage,
                            const Variant& ShowTotal, const Variant& ShowAllPages,
                            const Variant& strUnit, const Variant& FileExt, const Variant& ShowType,
                            const Variant&, Variant& PublishPageNumber,
                            const Variant& PublishClassid) {
  frame_.guard(u"zolcode.zolt_showpage", [&] {
    PageBarRequest request;
    request.name = rt::text(strName);
    request.currentPage = rt::CLng(CurrentPage);
    request.totalNumber = rt::CLng(totalnumber);
    request.perPage = rt::CLng(maxperpage);
    request.showTotal = rt::CBool(ShowTotal);
    request.showAllPages = rt::CBool(ShowAllPages);
    request.unit = rt::text(strUnit);
    request.fileExt = rt::text(FileExt);
    request.type = rt::CLng(ShowType);
    // A class without a limit may hold Null there; like 0 it publishes every page.
    request.publishPageNumber = PublishPageNumber.isNull() ? 0 : rt::CLng(PublishPageNumber);
    // Optional, 0 when not passed.
    request.publishClassId = PublishClassid.isEmpty() ? u"0" : rt::text(PublishClassid);
    build(request);
    // Reached only when build succeeded, so the caller sees a 0 replaced by the page count plus 1.
    PublishPageNumber = Variant(request.publishPageNumber);
  });
}

}  // namespace vaxor::render
