/*
 * Writes whole message pages by splicing an icon path, a heading and a message into fixed HTML
 * pieces: the frame before the icon, the text between icon and heading, the text between heading
 * and message, and everything after the message. The error and success entry points differ only in
 * icon and heading and run under the frame's guard. writeErrorPage writes the error page without
 * opening a guard of its own.
 */
#include "fragments/message_pages.h"

#include <string>

#include "frame/frame.h"
#include "host/runtime.h"

namespace vaxor::fragments {
namespace {

// Everything before the icon, between the icon and the heading, and so on: the page is one frame
// around a box whose icon, heading and message differ.
constexpr std::u16string_view kBeforeIcon =
    u"<html>\r\n"
    u"<head>\r\n"
    u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />\r\n"
    u"<title>信息提示</title>\r\n"
    u"<link href=\"images/base.css\" rel=\"stylesheet\" type=\"text/css\" />\r\n"
    u"</head>\r\n"
    u"<body>\r\n"
    u"<table width=\"98%\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\" "
    u"style=\"border:1px solid #CCCCCC;\">\r\n"
    u"  <tr>\r\n"
    u"    <td width=\"10\" height=\"27\" background=\"images/004.gif\">&nbsp;</td>\r\n"
    u"    <td background=\"images/004.gif\">&nbsp;</td>\r\n"
    u"    <td width=\"10\" background=\"images/004.gif\">&nbsp;</td>\r\n"
    u"  </tr>\r\n"
    u"  <tr>\r\n"
    u"    <td colspan=\"3\">\r\n"
    u"<table width=\"100%\" height=\"420\" border=\"0\" cellpadding=\"0\" cellspacing=\"0\" "
    u"background=\"images/002.gif\">\r\n"
    u"  <tr>\r\n"
    u"    <td align=\"center\" valign=\"middle\">\r\n"
    u"<table width=\"386\" border=\"0\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">\r\n"
    u"  <tr>\r\n"
    u"    <td height=\"29\" background=\"images/tiao_2.jpg\" style=\"padding-left:1em;\">"
    u"<img src=\"";
constexpr std::u16string_view kBeforeHeading = u"\" align=\"absmiddle\" />&nbsp;<strong>";
constexpr std::u16string_view kBeforeMessage =
    u"</strong></td>\r\n"
    u"  </tr>\r\n"
    u"  <tr>\r\n"
    u"    <td height=\"4\" background=\"Images/msgbg01.gif\"></td>\r\n"
    u"  </tr>\r\n"
    u"  <tr>\r\n"
    u"    <td background=\"Images/msgbg02.gif\" style=\"padding-left:1em;\">";
constexpr std::u16string_view kAfterMessage =
    u"</td>\r\n"
    u"  </tr>\r\n"
    u"  <tr>\r\n"
    u"    <td height=\"30\" align=\"center\" background=\"Images/msgbg03.gif\">"
    u"<a href='javascript:history.go(-1)'>&lt;&lt; 返回上一页</a></td>\r\n"
    u"  </tr>\r\n"
    u"</table>\r\n"
    u"    </td>\r\n"
    u"  </tr>\r\n"
    u"</table>\r\n"
    u"    </td>\r\n"
    u"  </tr>\r\n"
    u"  <tr>\r\n"
    u"    <td colspan=\"3\" height=\"1\" bgcolor=\"#CCCCCC\"></td>\r\n"
    u"  </tr>\r\n"
    u"</table>\r\n"
    u"</body>\r\n"
    u"</html>\r\n";

std::u16string messagePage(std::u16string_view icon, std::u16string_view heading,
                           std::u16string_view message) {
  std::u16string page;
  // The 64 extra units cover the icon path, the heading and kBeforeHeading, which are left out of
  // the sum; if they run longer, append only reallocates.
  page.reserve(kBeforeIcon.size() + kBeforeMessage.size() + kAfterMessage.size() + message.size() +
               64);
  // The order of appends is the page's order. The message goes in unescaped, so any markup in it
  // is rendered.
  page.append(kBeforeIcon).append(icon).append(kBeforeHeading).append(heading);
  page.append(kBeforeMessage).append(message).append(kAfterMessage);
  return page;
}

}  // namespace

void MessagePages::writeErrorPage(std::u16string_view message) {
  // Serves both Zolt_WriteErrMsg and the messages the other fragments build, so both error paths
  // share one icon and heading.
  frame_.response().Write(messagePage(u"images/ICON_1.gif", u"错误信息", message));
}

void MessagePages::Zolt_WriteErrMsg(const Variant& ErrMsg) {
  frame_.guard(u"zolcode.zolt_writeerrmsg", [&] { writeErrorPage(rt::text(ErrMsg)); });
}

void MessagePages::Zolt_WriteSuccessMsg(const Variant& SuccessMsg) {
  frame_.guard(u"zolcode.zolt_writesuccessmsg", [&] {
    // Same frame as the error page, with the success icon and heading.
    frame_.response().Write(messagePage(u"images/ICON_2.gif", u"成功信息", rt::text(SuccessMsg)));
  });
}

}  // namespace vaxor::fragments
