/*
 * Appends the friend-link block to the caller's strLink, written with \' so it can stand inside a
 * single-quoted script string. LinkType, SiteNum and Cols are repaired first and written back.
 * Next come the opening wrapper for the display type, one query for the approved sites of that
 * link type, one cell or option per site, and then, in table modes, invitation cells for the
 * places left empty. The wrappers are then closed in reverse order of opening.
 */
#include "fragments/friend_links.h"

#include <string_view>

#include "fragments/numbers.h"
#include "frame/frame.h"
#include "host/db/recordset.h"
#include "host/markup_escapes.h"
#include "host/runtime.h"

namespace vaxor::fragments {
namespace {

// LinkType 1 shows logos. Any other repaired value shows site names.
constexpr int32_t kLogoLinks = 1;
// Closes the current row and opens another with the same attributes as the first.
constexpr std::u16string_view kRowBreak = uR"(</tr><tr align=\'center\' class=\'tdbg\'>)";

// A stored friend-site field placed in an attribute or the text of the markup, which itself
// stands in a single-quoted script string.
std::u16string scriptMarkupText(const Variant& field) {
  // Attribute escaping is applied first, then script-string escaping, so the text survives both
  // the markup attribute and the enclosing string.
  return scriptStringText(attributeText(rt::text(field)));
}

// The place of a site that has not applied yet. `cellHead` differs between the empty block and
// the places left over after the sites.
void appendInvitation(std::u16string& out, std::u16string_view cellHead,
                      const std::u16string& cgiPath, int32_t linkType) {
  // The invitation links to FriendSiteReg.asp under CgiPath and shows either the placeholder logo
  // or the text "点击申请".
  out += cellHead;
  out += uR"(<a href=\')" + cgiPath + uR"(FriendSiteReg.asp\' target=\'_blank\'>)";
  if (linkType == kLogoLinks) {
    out += uR"(<img src=\')" + cgiPath +
           uR"(images/nologo.gif\' width=\'88\' height=\'31\' border=\'0\' alt=\'点击申请\'>)";
  } else {
    out += u"点击申请";
  }
  out += u"</a></td>";
}

// After place `i` of `siteNum`, a new table row every `cols` places.
void appendRowBreak(std::u16string& out, int32_t i, int32_t cols, int32_t siteNum) {
  // Example: cols 4 and siteNum 10 break after places 4 and 8. There is no break after 10, so no
  // empty row is left before "</tr>".
  if (i % cols == 0 && i < siteNum) out += kRowBreak;
}

}  // namespace

void FriendLinks::Zolt_ShowFriendSite(Variant& strLink, Variant& LinkType, Variant& SiteNum,
                                      Variant& Cols, const Variant& ShowType) {
  frame_.guard(u"zolcode.zolt_showfriendsite", [&] {
    // Example: a SiteNum of 0 or 500 becomes 10, both here and in the caller's variable.
    const int32_t linkType = repairInRange(LinkType, 1, 2, 1);
    const int32_t siteNum = repairInRange(SiteNum, 1, 100, 10);
    const int32_t cols = repairInRange(Cols, 1, 20, 10);
    const int32_t showType = displayType(ShowType);
    // Only display types 1 and 2 build a table. Type 1 also wraps the table in a scrolling
    // marquee.
    const bool table = showType == 1 || showType == 2;
    const std::u16string cgiPath = rt::text(frame_.config.CgiPath);
    const std::u16string sitePath = rt::text(frame_.config.SitePath);

    // Appended in place, so that a failure leaves what was built in the caller's variable.
    if (!strLink.isString()) strLink = Variant(rt::text(strLink));
    // out refers to the string inside strLink, so every append below lands directly in the
    // caller's variable.
    std::u16string& out = strLink.str();
    if (showType == 1) {
      out +=
          uR"(<marquee id=\'LinkScrollArea\' direction=\'up\' scrolldelay=\'50\' )"
          uR"(scrollamount=\'1\' width=\'100\' height=\'100\' onmouseover=\'this.stop();\' )"
          uR"(onmouseout=\'this.start();\'>)";
    } else if (showType == 3) {
      out +=
          uR"(<select name=\'FriendSite\' onchange="if(this.options[this.selectedIndex].)"
          uR"(value!=\'\'){window.open(this.options[this.selectedIndex].value,\'_blank\');}">)"
          uR"(<option value=\'\'>友情链接</option>)";
    }
    if (table)
      out += uR"(<table width=\'100%\' cellSpacing=\'5\'><tr align=\'center\' class=\'tdbg\'>)";

    db::Recordset rs;
    // Only sites with IsOK nonzero and the chosen link type are selected, up to siteNum rows,
    // ordered by IsGood and then newest id first.
    rs.open(u"select top " + rt::CStr(Variant(siteNum)) +
                u" * from FriendSite where IsOK<>0 and LinkType=" + rt::CStr(Variant(linkType)) +
                u" order by IsGood,id desc",
            frame_.site(), db::kCursorKeyset, db::kLockReadOnly);
    if (rs.eof()) {
      // With no sites, a table shows siteNum invitations. Other types keep only their wrapper, for
      // example the select with its single "友情链接" option.
      if (table) {
        for (int32_t i = 1; i <= siteNum; ++i) {
          appendInvitation(out, u"<td>", cgiPath, linkType);
          appendRowBreak(out, i, cols, siteNum);
        }
      }
    } else {
      // Column positions are looked up once, before the loop reads each row.
      const int urlColumn = rs.requireColumn(u"SiteUrl");
      const int nameColumn = rs.requireColumn(u"SiteName");
      const int introColumn = rs.requireColumn(u"SiteIntro");
      const int logoColumn = rs.requireColumn(u"LogoUrl");
      // i counts the places filled so far, and after the loop it holds the number of sites shown.
      int32_t i = 0;
      for (; !rs.eof(); rs.moveNext()) {
        ++i;
        const Variant& address = rs.field(urlColumn);
        // Only addresses of the web become links; a "javascript:" one stays a name.
        const bool linked = isLinkableAddress(rt::text(address));
        const std::u16string url = scriptMarkupText(address);
        const std::u16string name = scriptMarkupText(rs.field(nameColumn));
        if (!table) {
          // A site whose address cannot become a link gets an empty value, which the select's
          // onchange handler ignores.
          out += uR"(<option value=\')" + (linked ? url : u"") + uR"(\'>)" + name + u"</option>";
          continue;
        }
        out += uR"(<td width=\'88\'>)";
        if (linked) {
          out += uR"(<a href=\')" + url + uR"(\' target=\'_blank\' title=\'网站名称：)" + name +
                 u"  网站地址：" + url + u"  网站简介：" + scriptMarkupText(rs.field(introColumn)) +
                 uR"(\'>)";
        }
        if (linkType == kLogoLinks) {
          const std::u16string logo = rt::text(rs.field(logoColumn));
          if (logo.empty() || logo == u"http://") {
            out += uR"(<img src=\')" + sitePath +
                   uR"(images/nologo.gif\' width=\'88\' height=\'31\' border=\'0\'>)";
          } else {
            out += uR"(<img src=\')" + scriptMarkupText(Variant(logo)) +
                   uR"(\' width=\'88\' height=\'31\' border=\'0\'>)";
          }
        } else {
          out += name;
        }
        out += linked ? u"</a></td>" : u"</td>";
        appendRowBreak(out, i, cols, siteNum);
      }
      if (table) {
        // Invitations fill the places after the last site. Example: siteNum 10 with 7 sites puts
        // invitations at places 8 to 10.
        for (++i; i <= siteNum; ++i) {
          appendInvitation(out, uR"(<td width=\'88\'>)", cgiPath, linkType);
          appendRowBreak(out, i, cols, siteNum);
        }
      }
    }
    rs.close();

    // The table is closed inside the marquee, since the marquee was opened before it.
    if (table) out += u"</tr></table>";
    if (showType == 1) out += u"</marquee>";
    if (showType == 3) out += u"</select>";
  });
}

}  // namespace vaxor::fragments
