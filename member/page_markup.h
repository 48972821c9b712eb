#pragma once
// The pieces that the registration and profile pages share: the refusal scripts, the page head
// and foot, and the lines written one by one.

#include <string>
#include <string_view>

#include "host/page/response.h"

namespace vaxor::member {

// The end of a refusal script: the forms' pages end it with a semicolon, the recovery steps
// without.
enum class RefusalForm { Form, Recovery };

// "<script language='javascript'>alert('TEXT');history.back(-1);</script>", then the end of the
// page. `text` is the system's own message.
[[noreturn]] void refuse(Response& response, std::u16string_view text,
                         RefusalForm form = RefusalForm::Form);

// Which field held a character that names and passwords may not hold.
enum class NameField { UserName, Password };
// The refusal naming that character (the word "空格" for a space), escaped for the script.
[[noreturn]] void refuseCharacter(Response& response, NameField field, std::u16string_view character,
                                  RefusalForm form = RefusalForm::Form);

// Writes `text` and CR LF.
void writeLine(Response& response, std::u16string_view text);

// The doctype, the meta line, the title, the style sheet and the four scripts of both forms.
void writeHead(Response& response, std::u16string_view title);
// "<form name="theForm" id="demo" method="post" action="ACTION" onSubmit=...>".
void writeFormStart(Response& response, std::u16string_view action);
// The site's terms in two headed paragraphs, inside <div class="DIVCLASS">.
void writeTerms(Response& response, std::u16string_view divClass);
// The inline script of the forms: changeStyle and checkUser (whose background request shows its
// answer on the registration page and takes the defaults on the profile page), and on the
// registration page reloadCode for a new code picture.
enum class FormScripts { Registration, Profile };
void writeFormScripts(Response& response, FormScripts form);
// The logo bar at the top of both forms.
void writeTopBar(Response& response);
// The foot of both forms; the last line "</html>" has no CR LF.
void writeFoot(Response& response);

// The host under which members' sub-domains live, shown after the domain fields: the host of
// the site address without a leading "www.", after a dot.
std::u16string domainSuffix(std::u16string_view siteUrl);

}  // namespace vaxor::member
