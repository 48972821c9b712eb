/*
 * Builds the tab bar markup: one div per page, followed by the add-page link. The divs are
 * numbered from 1. Their handlers call page-side script functions with the tab's position, the
 * page count and the page's stored number.
 */
#include "portal/tab_bar.h"

#include "host/encoding.h"

namespace vaxor::portal {

TabBar tabBar(const std::vector<PortalPage>& pages, const TabCookies& cookies) {
  TabBar bar;
  const std::u16string count = fromUtf8(std::to_string(pages.size()));
  for (std::size_t at = 0; at < pages.size(); ++at) {
    // i is the 1-based tab position, the zid that upuserpage and deluserpage receive. p is the
    // stored page number, used by seluserpagecon and by the cookies.
    const std::u16string i = fromUtf8(std::to_string(at + 1));
    const std::u16string& p = pages[at].number;
    bool current;
    // Example: cookies current "3", deleted "3" and afterDeleted "5" make page 5's tab current and
    // report "5" in currentPage. With no JXUserPage cookie, the first tab is current.
    if ((at == 0 && cookies.current.empty()) ||
        (cookies.afterDeleted == p && cookies.current == cookies.deleted)) {
      current = true;
      bar.currentPage = p;
    } else {
      // Otherwise a tab is current only when JXUserPage names its page; currentPage then stays
      // unset.
      current = cookies.current == p;
    }
    std::u16string show = u"UserPageCheck.asp?action=seluserpagecon&id=" + p;
    bar.markup += u"<div id=\"conTags" + i + u"\" class='" + (current ? u"con1" : u"con2") +
                  u"' onmouseover=\"showTags(" + i + u",'show');\" onmouseout=\"showTags(" + i +
                  u",'hide');\"> &nbsp;&nbsp;<span id='conid" + i + u"' onblur=\"restoreThis('conid" +
                  i + u"','UserPageCheck.asp?action=upuserpage&zid=" + i + u"','userpage','" + i +
                  u"','" + count + u"','" + show + u"');\" onclick=\"startRequest('" + show +
                  u"','userpagecon','bAsync=true,isShow=true,isXML=false');changeCss(" + i + u"," +
                  count + u");\" style=\"cursor : pointer;display: ;\">" + pages[at].name +
                  u"</span>&nbsp;<span id=\"Tags" + i +
                  u"\" style=\"display: none;\"><a class=\"hrefline\" onclick=\"showTagBox(" + i +
                  u",event," + p + u"," + count +
                  u");\" title=\"编辑\"><font size=\"1\">▼</font></a>&nbsp;&nbsp;</span><span "
                  u"id=\"nTags" + i +
                  u"\" style=\"display: ;\">&nbsp;&nbsp;&nbsp;&nbsp;</span></div>";
  }
  // The add link requests adduserpage with isShow=false, unlike the tab clicks, which request
  // seluserpagecon.
  bar.markup +=
      u"<div class=\"con3\"><a class=\"hrefline\" "
      u"onclick=\"startRequest('UserPageCheck.asp?action=adduserpage','userpage','bAsync=true,"
      u"isShow=false,isXML=false')\">+ 添加页面</a></div>";
  return bar;
}

}  // namespace vaxor::portal
