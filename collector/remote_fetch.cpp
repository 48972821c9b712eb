/*
 * Every request goes through send, which builds an http::Client from the scripting context's fetch
 * policy (a default policy without a context), keeps the response in last_ and logs refusals.
 * fetchPage serves both page methods: it encodes the query and writes it back to `url`, sends the
 * page's own address as Referer, adds the cookie jar only for client pages, and decodes the body
 * with the given charset; server pages are also run through filtrate. fetchBytes and postForm
 * build their own requests but share send and last_.
 */
#include "collector/remote_fetch.h"

#include "collector/fetched_text.h"
#include "frame/frame.h"
#include "host/encoding.h"
#include "host/http/cookie_jar.h"
#include "host/runtime.h"

namespace vaxor::collector {
namespace {

using std::chrono::milliseconds;

// Byte fetches get two to four times the page limits, as larger files need longer.
constexpr http::Timeouts kPageTimeouts{milliseconds(10000), milliseconds(10000),
                                       milliseconds(60000), milliseconds(30000)};
constexpr http::Timeouts kByteTimeouts{milliseconds(20000), milliseconds(20000),
                                       milliseconds(120000), milliseconds(120000)};

}  // namespace

Variant RemoteFetch::getHTTPPage(Variant& url, const Variant& CharType) {
  return fetchPage(url, CharType, Kind::ServerPage);
}

Variant RemoteFetch::getHTTPPages(Variant& url, const Variant& CharType) {
  return fetchPage(url, CharType, Kind::ClientPage);
}

Variant RemoteFetch::filtrate(const Variant& Html) {
  return Variant(collector::filtrate(rt::text(Html)));
}

Variant RemoteFetch::fetchPage(Variant& url, const Variant& CharType, Kind kind) {
  std::u16string address = rt::text(url);
  // Only addresses holding "?" are rewritten, and the caller's `url` receives the encoded form.
  if (address.find(u'?') != std::u16string::npos) {
    address = withEncodedQuery(address);
    url = Variant(address);
  }
  http::Request request;
  request.url = http::wireUrl(address);
  request.timeouts = kPageTimeouts;
  // The Referer is the page's own trimmed address.
  request.headers.emplace_back("Referer", http::wireUrl(rt::Trim(address)));
  if (kind == Kind::ClientPage) request.cookieJar = clientJar();
  // A failed send and a failed decode both give Empty.
  if (!send(std::move(request))) return Variant();
  std::optional<std::u16string> text = bytesToText(last_.body, rt::text(CharType));
  if (!text) return Variant();
  return Variant(kind == Kind::ServerPage ? collector::filtrate(*text) : std::move(*text));
}

std::optional<std::string> RemoteFetch::fetchBytes(std::u16string_view url) {
  http::Request request;
  request.url = http::wireUrl(rt::Trim(url));
  request.timeouts = kByteTimeouts;
  if (!send(std::move(request))) return std::nullopt;
  // The body is moved out of last_, so after this call lastResponse() is not a source for it.
  return std::move(last_.body);
}

void RemoteFetch::useProjectCookies(int32_t cinfoId) {
  // Project 42 uses the jar named "project-42"; until this is called, "client" is used.
  jarName_ = "project-" + std::to_string(cinfoId);
}

bool RemoteFetch::postForm(std::u16string_view url, std::u16string_view formData,
                           std::u16string_view charset) {
  http::Request request;
  request.method = "POST";
  request.url = http::wireUrl(url);
  request.timeouts = kPageTimeouts;
  request.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  const std::string name = toUtf8(charset);
  // An unknown charset falls back to kDefaultCharset, and characters it cannot encode become "?".
  request.body = encodeText(formData, isKnownCharset(name) ? name : std::string(kDefaultCharset),
                            Unencodable::QuestionMark);
  request.cookieJar = clientJar();
  return send(std::move(request));
}

std::filesystem::path RemoteFetch::clientJar() const {
  const ScriptingContext* context = frame_.context();
  // Without a context or a state folder the jar path is empty.
  if (context == nullptr || context->fetch.stateFolder.empty()) return {};
  return http::cookieJarPath(context->fetch.stateFolder, jarName_);
}

bool RemoteFetch::send(http::Request request) {
  const ScriptingContext* context = frame_.context();
  const http::Client client(context ? context->fetch : http::FetchPolicy());
  last_ = client.fetch(request);
  if (last_.outcome == http::Outcome::Refused && context && context->eventLog) {
    context->eventLog->report(EventType::Information,
                              u"Fetch refused: " + fromUtf8(request.url) + u" (" +
                                  fromUtf8(last_.reason) + u")");
  }
  // Only a completed response counts; a refusal is logged above and still returns false.
  return last_.completed();
}

}  // namespace vaxor::collector
