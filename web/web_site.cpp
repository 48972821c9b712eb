/*
 * WebSite answers HTTP requests for one site. answerAtOnce serves static files from the request
 * head alone, but returns nullopt for a path in the page table so that the server later calls
 * answerPage with the full request. runPage loads the visitor's session and builds a LocalPage
 * whose session holds the stored values with the start-up values added beneath them. It then runs
 * the page and saves the session without those start-up values, adding a session cookie when the
 * save yields a key. Every failure goes to `errors_`, and the visitor sees only a plain 500.
 */
#include "web/web_site.h"

#include "host/encoding.h"
#include "host/local/local_page.h"
#include "host/script_error.h"
#include "web/ascii.h"
#include "web/page_answer.h"

namespace vaxor::web {
namespace {

// The session key a request's cookies carry, or "".
std::string_view sessionKey(const HttpRequest& request) {
  // The header name is matched ignoring case, and every Cookie header is searched. The first part
  // named kSessionCookie wins. Its value is a view into the request's header, so it lives only as
  // long as the request.
  for (const auto& [name, value] : request.headers) {
    if (!equalsIgnoringCase(name, "Cookie")) continue;
    std::string_view rest = value;
    // Example: for "a=1; vaxor_session=k2", the part "a=1" fails the name test, and rest becomes "
    // vaxor_session=k2". That part is trimmed, matches, and "k2" is returned. Parts without '='
    // are skipped.
    while (!rest.empty()) {
      std::size_t end = rest.find(';');
      std::string_view part = trimBlanks(rest.substr(0, end));
      std::size_t equals = part.find('=');
      if (equals != std::string_view::npos && part.substr(0, equals) == kSessionCookie) {
        return part.substr(equals + 1);
      }
      if (end == std::string_view::npos) break;
      rest.remove_prefix(end + 1);
    }
  }
  // With no session cookie, the empty view is what sessions_.load receives.
  return {};
}

std::u16string failureText(const HttpRequest& request, std::u16string_view what) {
  return u"vaxor serve: the page " + fromUtf8(request.path()) + u" failed: " +
         std::u16string(what);
}

std::u16string describe(const ScriptError& e) {
  return u"error " + fromUtf8(std::to_string(e.number())) + u": " + std::u16string(e.description());
}

}  // namespace

WebSite::WebSite(WebSiteOptions options, PageTable pages, const ObjectFactory& factory,
                 AccessLog& accessLog, std::function<void(std::string_view)> errors)
    : options_(std::move(options)),
      pages_(std::move(pages)),
      factory_(factory),
      accessLog_(accessLog),
      errors_(std::move(errors)),
      files_({.webRoot = options_.webRoot, .charset = options_.charset}),
      sessions_({.connectionString = options_.siteDatabase,
                 .siteFolder = options_.siteFolder,
                 .timeout = options_.sessionTimeout}),
      requestSettings_({.charset = options_.charset, .trustedProxies = options_.trustedProxies}),
      application_(std::make_shared<Application>(u"Application")) {
  // A "connstr" set by the start-up script is kept.
  if (!options_.sessionStart.find(u"connstr")) {
    options_.sessionStart.set(u"connstr", Variant(options_.siteDatabase));
  }
  application_->set(kSiteCharset, Variant(fromUtf8(options_.charset)));
  // These are set after the charset, so a start-up value named SiteCharset replaces it.
  for (const auto& [key, value] : options_.applicationStart.items()) application_->set(key, value);
}

std::optional<HttpResponse> WebSite::answerAtOnce(const HttpRequest& head) {
  std::optional<RequestPath> path = parseRequestPath(head.path(), options_.charset);
  if (!path) return plainAnswer(400, "The address of the request is not a valid path.");
  // An unparsable path has already been refused with 400 here, before any page lookup.
  if (pages_.find(*path)) return std::nullopt;
  return files_.answer(head, *path);
}

HttpResponse WebSite::answerPage(const HttpRequest& request) {
  std::optional<RequestPath> path = parseRequestPath(request.path(), options_.charset);
  const Page* entry = path ? pages_.find(*path) : nullptr;
  // The path is parsed again from the full request; one that fails or names no page gives 404.
  if (!entry) return plainAnswer(404);
  return runPage(request, *path, *entry);
}

HttpResponse WebSite::runPage(const HttpRequest& request, const RequestPath& path,
                              const Page& entry) {
  std::time_t now = std::time(nullptr);
  SessionSnapshot session;
  try {
    // Sweep and load share one `now`; a ScriptError from either ends in a 500 before the page
    // runs.
    sessions_.sweep(now);
    session = sessions_.load(sessionKey(request), now);
  } catch (const ScriptError& e) {
    return fault(request, u"reading the session: " + describe(e));
  }

  LocalPageSettings settings;
  settings.webRoot = options_.webRoot;
  settings.siteFolder = options_.siteFolder;
  settings.syslog = options_.syslog;
  settings.maxPageCharacters = options_.maxPageCharacters;
  settings.application = application_;
  settings.fetch = options_.fetch;
  LocalPage page(factory_, settings);
  page.session().contents() = session.values;
  // A start-up value fills a key only when the stored session lacks it, so stored values win.
  for (const auto& [key, value] : options_.sessionStart.items()) {
    if (!session.values.find(key)) page.session().set(key, value);
  }
  fillPageRequest(request, path, requestSettings_, page.request());

  std::optional<std::u16string> failure;
  // Only the first failure is kept, so page.end() still runs after a failing page body without
  // overwriting that body's message.
  auto guarded = [&](auto&& step) {
    try {
      step();
    } catch (const PageEnded&) {
      // Response.End or Redirect: the page is over, as it meant to be.
    } catch (const ScriptError& e) {
      if (!failure) failure = describe(e);
    } catch (const std::exception& e) {
      if (!failure) failure = fromUtf8(e.what());
    }
  };
  std::optional<std::string> bytes;
  guarded([&] {
    if (entry.bytes) {
      bytes = entry.bytes(page);
    } else {
      entry.text(page);
    }
  });
  guarded([&] { page.end(); });
  if (failure) page.context().eventLog->report(EventType::Error, failureText(request, *failure));
  // The page's events reach `errors_` even when the page failed, before the 500 is returned.
  for (const EventEntry& entry : page.events()) errors_(toUtf8(entry.text));
  if (failure) return plainAnswer(500, "The page could not be shown; the server's log has the details.");

  std::optional<std::string> newKey;
  try {
    std::vector<std::u16string> dropped;
    KeyedValues kept = page.session().contents();
    for (const auto& [key, value] : options_.sessionStart.items()) {
      // Start-up keys that were not in the stored session are removed, so they are never saved;
      // keys that were already stored stay.
      if (!session.values.find(key)) kept.erase(key);
    }
    newKey = sessions_.save(session, kept, now, &dropped);
    for (const auto& key : dropped) {
      errors_(toUtf8(failureText(request, u"the session value \"" + key +
                                              u"\" holds an object, which a session cannot keep "
                                              u"beyond its page")));
    }
  } catch (const ScriptError& e) {
    return fault(request, u"saving the session: " + describe(e));
  }

  HttpResponse out = pageAnswer(page.response(), page.responseText(), options_.charset);
  // A byte page's bytes replace the rendered body unless the page redirected.
  if (bytes && !page.response().redirectUrl()) out.body = std::move(*bytes);
  if (newKey) {
    std::string cookie = std::string(kSessionCookie) + "=" + *newKey +
                         "; path=/; HttpOnly; SameSite=Lax";
    // isHttps judges the request with requestSettings_, which carry the trusted proxies.
    if (isHttps(request, requestSettings_)) cookie += "; Secure";
    out.addHeader("Set-Cookie", cookie);
  }
  return out;
}

HttpResponse WebSite::fault(const HttpRequest& request, std::u16string_view detail) {
  std::u16string text = failureText(request, detail);
  // The failure goes to syslog only when enabled, but always to `errors_`.
  if (options_.syslog) CapturingEventLog(true).report(EventType::Error, text);
  errors_(toUtf8(text));
  return plainAnswer(500, "The page could not be shown; the server's log has the details.");
}

void WebSite::completed(const HttpRequest& request, int status, uint64_t bytes) {
  accessLog_.record(request, status, bytes);
}

}  // namespace vaxor::web
