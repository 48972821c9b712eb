/*
 * Writes the HTML and JavaScript pieces of the member registration and profile pages to a
 * Response. refuse and refuseCharacter emit an alert that sends the browser back one page, and
 * then end the response. The other write functions emit the shared parts of a page, most lines
 * through writeLine so that they end in CR LF. domainSuffix derives the host that is shown after
 * the sub-domain fields.
 */
#include "member/page_markup.h"

#include "member/markup_escape.h"

namespace vaxor::member {

void refuse(Response& response, std::u16string_view text, RefusalForm form) {
  response.Write(u"<script language='javascript'>alert('");
  response.Write(text);
  // The two refusal forms differ only in the semicolon after history.back(-1).
  response.Write(form == RefusalForm::Form ? u"');history.back(-1);</script>"
                                           : u"');history.back(-1)</script>");
  response.End();
}

void refuseCharacter(Response& response, NameField field, std::u16string_view character,
                     RefusalForm form) {
  response.Write(field == NameField::UserName
                     ? u"<script language='javascript'>alert('用户名中含有非法字符 "
                     : u"<script language='javascript'>alert('密码中含有非法字符 ");
  // A space is shown as the word 空格; any other character goes through escapeScriptString before it
  // enters the single-quoted alert string.
  response.Write(character == u" " ? std::u16string(u"空格") : escapeScriptString(character));
  response.Write(form == RefusalForm::Form ? u" ！');history.back(-1);</script>"
                                           : u" ！');history.back(-1)</script>");
  response.End();
}

void writeLine(Response& response, std::u16string_view text) {
  response.Write(text);
  response.Write(u"\r\n");
}

void writeHead(Response& response, std::u16string_view title) {
  writeLine(response,
            u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
            u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">");
  writeLine(response, u"<html xmlns=\"http://www.w3.org/1999/xhtml\">");
  writeLine(response, u"<head>");
  writeLine(response,
            u"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" />");
  writeLine(response, u"<title>" + std::u16string(title) + u"</title>");
  writeLine(response, u"<link href=\"Css/Css.css\" rel=\"stylesheet\" type=\"text/css\" />");
  for (auto script : {u"Js/Checkform.js", u"Js/Date/WdatePicker.js", u"Js/Area.js", u"Js/Ajax.js"}) {
    writeLine(response, u"<script language=\"javascript\" src=\"" + std::u16string(script) +
                            u"\"></script>");
  }
}

void writeFormStart(Response& response, std::u16string_view action) {
  writeLine(response, u"<form name=\"theForm\" id=\"demo\" method=\"post\" action=\"" +
                          std::u16string(action) +
                          u"\" onSubmit=\"return Validator.Validate(this,1)\">");
}

void writeTerms(Response& r, std::u16string_view divClass) {
  writeLine(r, u"<div class=\"" + std::u16string(divClass) + u"\">");
  writeLine(r, u"<strong>1、服务条款的确认和接纳</strong><br>");
  writeLine(r,
            u"本站的各项会员服务的所有权和运作权归本站所有。会员注册时须阅读并同意本服务条款，"
            u"完成注册程序后即成为本站会员，并遵守本站公布的各项规则。<br><br>");
  writeLine(r, u"<strong>2、用户的帐号、密码和安全性</strong><br>");
  writeLine(r,
            u"会员注册成功后将得到一个帐号和密码，并对以此帐号进行的一切活动负责。请妥善保管密码"
            u"和密码问题的答案，发现帐号被他人使用时请立即修改密码。<br><br>");
  writeLine(r, u"</div>");
}

void writeFormScripts(Response& r, FormScripts form) {
  bool registration = form == FormScripts::Registration;
  writeLine(r, u"<script language=\"javascript\">");
  writeLine(r, u"function changeStyle(){");
  writeLine(r, u"  var box = document.getElementById(\"config\");");
  writeLine(r, u"  document.getElementById(\"modea\").style.display = box && box.checked ? \"\" : \"none\";");
  writeLine(r, u"}");
  writeLine(r, u"function checkUser(url,dividcontent,config){");
  writeLine(r, u"  var value = document.getElementById(config).value;");
  writeLine(r, u"  if (value == \"\") return false;");
  // An empty field sends no request. Otherwise the escaped value is appended as checkname with
  // "&", so url must already carry a query string.
  writeLine(r, u"  var nurl = url + \"&checkname=\" + escape(value);");
  // Registration passes explicit options to startRequest; the profile form calls it with only the
  // URL and the target.
  writeLine(r, registration ? u"  startRequest(nurl,dividcontent,\"bAsync=true,isShow=true,isXML=false\");"
                            : u"  startRequest(nurl,dividcontent);");
  writeLine(r, u"}");
  if (registration) {
    writeLine(r, u"function reloadCode(){");
    // Math.random() in the query makes each reload a new address, so the browser fetches a fresh
    // code picture.
    writeLine(r, u"  document.getElementById(\"recode\").src = \"Inc/Code.asp?\" + Math.random();");
    writeLine(r, u"}");
  }
  writeLine(r, u"</script>");
}

void writeTopBar(Response& response) {
  writeLine(response, u"<div class=\"top\"><div class=\"logo\"><img src=\"images/logo.gif\"></div></div>");
}

void writeFoot(Response& response) {
  writeLine(response, u"<div class=\"bottom\" align=\"right\">");
  writeLine(response, u"<DIV class=\"bottomtext\">");
  writeLine(response, u"<script language=\"javascript\" src=\"inc/Config.asp\"></script>");
  writeLine(response, u"</DIV>");
  writeLine(response, u"</div>");
  writeLine(response, u"</body>");
  // The last line gets no CR LF, so the response ends exactly at </html>.
  response.Write(u"</html>");
}

std::u16string domainSuffix(std::u16string_view siteUrl) {
  std::u16string_view host = siteUrl;
  if (auto scheme = host.find(u"://"); scheme != std::u16string_view::npos) {
    // Without "://", the whole text is taken as host and path.
    host.remove_prefix(scheme + 3);
  }
  host = host.substr(0, host.find_first_of(u"/:?#"));
  if (host.size() > 4 && (host.substr(0, 4) == u"www." || host.substr(0, 4) == u"WWW.")) {
    host.remove_prefix(4);
  }
  if (host.empty()) return u"";
  // The host is escaped because it is written into the page markup; an empty host gives no dot at
  // all.
  return u"." + escapeMarkup(host);
}

}  // namespace vaxor::member
