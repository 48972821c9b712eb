#include "portal/channel_module.h"

#include <memory>

#include "host/local/local_page.h"
#include "host/page/event_log.h"
#include "host/runtime.h"
#include "portal/channel_list.h"
#include "portal/portal_self.h"

namespace vaxor::portal {
namespace {

constexpr std::u16string_view kBoxEnd = u"</div></div>";

// The request the channel list sees: the stored search as query values, the module and
// "shownow", and the page's own server variables and cookies.
std::shared_ptr<Request> moduleRequest(const Request& page, std::u16string_view modelId,
                                       std::u16string_view storedSearch) {
  auto request = std::make_shared<Request>();
  request->serverVariables = page.serverVariables;
  request->cookies = page.cookies;
  for (const std::u16string& pair : rt::Split(storedSearch, u"&")) {
    std::size_t mark = pair.find(u'=');
    if (mark == std::u16string::npos || mark == 0) continue;
    request->query.set(pair.substr(0, mark), Variant(pair.substr(mark + 1)));
  }
  request->query.set(u"modelid", Variant(modelId));
  request->query.set(u"shownow", Variant(u"1"));
  return request;
}

}  // namespace

std::u16string channelModuleBody(PortalSelf& page, std::u16string_view modelId,
                                 std::u16string_view storedSearch) {
  ScriptingContext* pageContext = page.context();
  if (!pageContext) throw ScriptError(err::ObjectRequired, u"Object required: 'ASPsc'");
  ScriptingContext context = *pageContext;
  BufferSink sink;
  context.request = moduleRequest(page.request(), modelId, storedSearch);
  context.response = std::make_shared<Response>(sink);

  PortalSelf channel;
  channel.OnStartPage(context);
  // The page's open site connection and what its opener read serve the channel list too.
  channel.connObject = page.connObject;
  channel.values.StrCon = page.values.StrCon;
  channel.values.SitePath = page.values.SitePath;
  channel.values.SiteUrl = page.values.SiteUrl;
  channel.values.UserID = page.values.UserID;
  channel.values.UserName = page.values.UserName;
  channel.values.Md5OLD = page.values.Md5OLD;

  try {
    answerChannel(channel);
  } catch (const PageEnded&) {
    // The channel database did not open: its message is in the answer.
  } catch (const ScriptError& e) {
    context.response->Clear();
    context.response->Write(u"<font color=blue size=2>频道信息暂时无法读取！</font>");
    if (context.eventLog) {
      context.eventLog->report(EventType::Error, u"The channel module " + std::u16string(modelId) +
                                                     u" (" + std::u16string(storedSearch) +
                                                     u") failed: " + e.description());
    }
  }
  channel.connObject = Variant();
  context.response->finish();
  std::u16string body = sink.text();
  // Whatever the answer was (none at all for a search of no channel), the box ends here.
  if (!body.ends_with(kBoxEnd)) body += kBoxEnd;
  return body;
}

}  // namespace vaxor::portal
