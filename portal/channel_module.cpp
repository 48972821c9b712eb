#include "portal/channel_module.h"

#include "host/local/local_page.h"
#include "host/runtime.h"
#include "portal/module_box.h"
#include "portal/portal_self.h"

namespace vaxor::portal {
namespace {

// The method of the portal that answers channel searches.
constexpr std::u16string_view kChannelSearch = u"ShowChannel";

// What a box shows while the channel search is not part of this build.
constexpr std::u16string_view kNoChannels = u"<p align=center>频道暂不可用！</p>";

// The request the channel search sees: the page's own, with the stored search and "shownow" 1
// for its query and no form.
std::shared_ptr<Request> searchRequest(const Request& page, std::u16string_view modelId,
                                       std::u16string_view query) {
  auto request = std::make_shared<Request>(page);
  request->query.clear();
  request->form.clear();
  request->files.clear();
  request->query.set(u"modelid", Variant(modelId));
  for (const std::u16string& pair : rt::Split(query, u"&")) {
    if (pair.empty()) continue;
    const std::size_t equals = pair.find(u'=');
    const std::u16string key = pair.substr(0, equals);
    const std::u16string value =
        equals == std::u16string::npos ? std::u16string() : pair.substr(equals + 1);
    request->query.set(key, Variant(value));
  }
  request->query.set(u"shownow", Variant(u"1"));
  return request;
}

}  // namespace

std::u16string channelModuleBody(const PortalSelf& self, std::u16string_view modelId,
                                 std::u16string_view query) {
  ScriptingContext* page = self.context();
  auto searcher = std::make_shared<PortalSelf>();
  if (!page || !searcher->members().has(kChannelSearch)) {
    return std::u16string(kNoChannels) + std::u16string(kBoxEnd);
  }
  BufferSink answer;
  ScriptingContext context = *page;
  context.request = searchRequest(self.request(), modelId, query);
  context.response = std::make_shared<Response>(answer);
  searcher->OnStartPage(context);
  try {
    searcher->invoke(kChannelSearch, CallKind::Method, {});
  } catch (const PageEnded&) {
    // The search ended its answer early (a channel database that cannot be opened); what it
    // wrote until then is the body.
  }
  context.response->finish();
  std::u16string body = answer.text();
  // A search that found nothing answers without the end of the box.
  if (!body.ends_with(kBoxEnd)) body += kBoxEnd;
  return body;
}

}  // namespace vaxor::portal
