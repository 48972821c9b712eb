/*
 * Runs a JSON page description against a local page and prints one JSON account of it. It reads
 * the text, builds LocalPageSettings and a LocalPage, and loads the session, application and
 * request values. It then runs each entry of "calls" in order against objects found by name, and
 * reports the calls, the response, cookies, session, application and events. PageObjects is shared
 * by every call, so an object that one "new" entry creates can be named by later entries and
 * inside argument values. Once a call ends the page, each remaining entry is reported as skipped,
 * and a description that cannot be used throws UnusablePage, which both entry points turn into
 * exit status 2.
 */
#include "cli/call_command.h"

#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "app/objects.h"
#include "cli/command_line.h"
#include "cli/fetch_settings.h"
#include "cli/json_values.h"
#include "host/encoding.h"
#include "host/local/local_page.h"
#include "host/runtime.h"

namespace vaxor::cli {
namespace {

using nlohmann::json;

// A description the runner cannot use at all; reported on one line, exit status 2.
struct UnusablePage {
  // The message printed after "vaxor call: "; it names the file or the field at fault.
  std::string why;
};

// "-" reads all of standard input; any other path is read as raw bytes, and a file that cannot be
// opened throws UnusablePage.
std::string readDescription(const std::string& path) {
  std::ostringstream buf;
  if (path == "-") {
    buf << std::cin.rdbuf();
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UnusablePage{"cannot read the page file " + path};
    buf << in.rdbuf();
  }
  return buf.str();
}

// A parse error becomes UnusablePage, with the file's name and the parser's message in the one
// line reported.
json parseDescription(std::string_view text, const std::string& name) {
  try {
    return json::parse(text);
  } catch (const json::parse_error& e) {
    throw UnusablePage{"the page file " + name + " is not valid JSON: " + e.what()};
  }
}

// A string gives its text, null gives empty text, and any other value gives its compact JSON text,
// so 42 becomes "42" and true becomes "true".
std::u16string textOf(const json& value) {
  if (value.is_string()) return fromUtf8(value.get<std::string>());
  if (value.is_null()) return {};
  return fromUtf8(value.dump());
}

// The page's objects by name: the host objects, and those the page created.
class PageObjects {
 public:
  // Host objects are entered under lower-case names, and find and add lower-case too, so "Session"
  // and "SESSION" name the same object.
  explicit PageObjects(LocalPage& page) {
    auto& ctx = page.context();
    named_[u"request"] = ctx.request;
    named_[u"response"] = ctx.response;
    named_[u"server"] = ctx.server;
    named_[u"session"] = ctx.session;
    named_[u"application"] = ctx.application;
  }
  ObjectPtr find(const std::u16string& name) const {
    auto it = named_.find(asciiLower(name));
    return it == named_.end() ? nullptr : it->second;
  }
  // An add under a name already present replaces that object, host objects included.
  void add(const std::u16string& name, ObjectPtr object) {
    named_[asciiLower(name)] = std::move(object);
  }

 private:
  std::map<std::u16string, ObjectPtr> named_;
};

// A missing or null field leaves `into` as it is; any other value that is not an object stops the
// run, with `what` naming the field.
void loadValues(const json& from, KeyedValues& into, const ObjectLookup& lookup,
                const char* what) {
  if (from.is_null()) return;
  if (!from.is_object()) throw UnusablePage{std::string("\"") + what + "\" must be an object"};
  for (const auto& [key, value] : from.items()) {
    into.set(fromUtf8(key), variantFromJson(value, lookup));
  }
}

void loadRequest(const json& from, Request& request, const ObjectLookup& lookup) {
  if (from.is_null()) return;
  if (!from.is_object()) throw UnusablePage{"\"request\" must be an object"};
  loadValues(from.value("query", json()), request.query, lookup, "request.query");
  loadValues(from.value("form", json()), request.form, lookup, "request.form");
  // The "server" field fills the request's server variables.
  loadValues(from.value("server", json()), request.serverVariables, lookup, "request.server");
  const json cookies = from.value("cookies", json());
  if (cookies.is_null()) return;
  if (!cookies.is_object()) throw UnusablePage{"\"request.cookies\" must be an object"};
  // A cookie given as an object becomes a cookie with keys, and anything else becomes its single
  // value; both go through textOf, so a value of 5 is stored as the text "5".
  for (const auto& [name, value] : cookies.items()) {
    RequestCookie& cookie = request.setCookie(fromUtf8(name));
    if (value.is_object()) {
      for (const auto& [key, keyValue] : value.items()) {
        cookie.keys.set(fromUtf8(key), Variant(textOf(keyValue)));
      }
    } else {
      cookie.value = textOf(value);
    }
  }
}

json errorJson(int32_t number, std::u16string_view description) {
  return {{"number", number}, {"description", toUtf8(description)}};
}

// Runs one entry of "calls" and returns its account; `ended` is set when the call ended the page.
json runCall(const json& call, LocalPage& page, PageObjects& objects, bool& ended) {
  // The account starts with an empty value, no arguments and no error; these stay when the call
  // ends the page or fails before the member runs.
  json account = {{"value", variantToJson(Variant())}, {"args", json::array()}, {"error", nullptr}};
  ObjectLookup lookup = [&](const std::u16string& name) { return objects.find(name); };
  std::vector<Variant> args;
  try {
    if (!call.is_object()) throw ScriptError(err::InvalidCall, u"A call must be a JSON object");
    // Arguments are converted first, whatever kind of entry this is.
    if (call.contains("args")) {
      if (!call["args"].is_array()) throw ScriptError(err::InvalidCall, u"\"args\" must be an array");
      for (const auto& a : call["args"]) args.push_back(variantFromJson(a, lookup));
    }
    // "new" wins over "call", "get" and "set": it creates the object from "progid", stores it
    // under the given name and returns before any arguments are reported, so its "args" stay
    // empty.
    if (call.contains("new")) {
      std::u16string name = textOf(call["new"]);
      ObjectPtr object = page.createObject(textOf(call.value("progid", json())));
      objects.add(name, object);
      account["value"] = variantToJson(Variant(object));
      return account;
    }
    CallKind kind;
    std::u16string target;
    // When several of "call", "get" and "set" are present, the first in this order is used.
    if (call.contains("call")) {
      kind = CallKind::Method;
      target = textOf(call["call"]);
    } else if (call.contains("get")) {
      kind = CallKind::PropertyGet;
      target = textOf(call["get"]);
    } else if (call.contains("set")) {
      kind = CallKind::PropertyPut;
      target = textOf(call["set"]);
      if (!call.contains("value")) {
        throw ScriptError(err::InvalidCall, u"A \"set\" needs a \"value\"");
      }
      // The value goes after any index arguments, as the last argument of the property put.
      args.push_back(variantFromJson(call["value"], lookup));
    } else {
      throw ScriptError(err::InvalidCall, u"A call needs \"new\", \"call\", \"get\" or \"set\"");
    }
    // Only the first dot splits: "request.form.x" names object "request" and member "form.x".
    std::size_t dot = target.find(u'.');
    if (dot == std::u16string::npos) {
      throw ScriptError(err::InvalidCall, u"Name the member as object.member: '" + target + u"'");
    }
    std::u16string objectName = target.substr(0, dot);
    ObjectPtr object = objects.find(objectName);
    if (!object) {
      throw ScriptError(err::ObjectRequired, u"Object required: '" + objectName + u"'");
    }
    // For a put the last argument is the value, which the account leaves out: with args [1, "v"],
    // indexCount is 1 and only 1 is reported.
    std::size_t indexCount = kind == CallKind::PropertyPut ? args.size() - 1 : args.size();
    Variant value = object->invoke(target.substr(dot + 1), kind, args);
    account["value"] = variantToJson(value);
    // Reached only when the member returns; if a put throws, the value stays in the reported
    // arguments.
    args.resize(indexCount);
  } catch (const ScriptError& e) {
    account["error"] = errorJson(e.number(), e.description());
  } catch (const PageEnded&) {
    ended = true;
  } catch (const std::exception& e) {
    account["error"] = errorJson(err::HostFailure, fromUtf8(e.what()));
  }
  for (const auto& a : args) account["args"].push_back(variantToJson(a));
  return account;
}

// An expiry is null when none is set; httpOnly, secure and sameSite appear only when set, so their
// absence means off or empty.
json cookiesJson(const Response& response) {
  json out = json::object();
  for (const auto& [name, cookie] : response.cookies()) {
    json keys = json::object();
    for (const auto& [k, v] : cookie.keys.items()) keys[toUtf8(k)] = variantToJson(v);
    json entry = {{"value", toUtf8(cookie.value)},
                  {"keys", keys},
                  {"expires", cookie.expires ? variantToJson(Variant(*cookie.expires))
                                             : json(nullptr)}};
    if (cookie.httpOnly) entry["httpOnly"] = true;
    if (cookie.secure) entry["secure"] = true;
    if (!cookie.sameSite.empty()) entry["sameSite"] = toUtf8(cookie.sameSite);
    out[toUtf8(name)] = std::move(entry);
  }
  return out;
}

json valuesJson(const KeyedValues& values) {
  json out = json::object();
  for (const auto& [k, v] : values.items()) out[toUtf8(k)] = variantToJson(v);
  return out;
}

}  // namespace

// A description that cannot be read ends with status 2 before any objects are registered. Relative
// paths in it start from the file's own folder, or from the current folder for standard input.
int runCallCommand(const std::string& path, std::ostream& out, std::ostream& err) {
  std::string text;
  try {
    text = readDescription(path);
  } catch (const UnusablePage& e) {
    err << "vaxor call: " << e.why << '\n';
    return 2;
  }
  std::filesystem::path pageFolder =
      path == "-" ? std::filesystem::current_path()
                  : std::filesystem::absolute(std::filesystem::path(path)).parent_path();
  ObjectFactory factory;
  app::registerAllObjects(factory);
  return runPageDescription(text, path, pageFolder, factory, out, err);
}

// Every check that fails throws UnusablePage or a json exception; both end in one line on `err`
// and exit status 2, and nothing is written to `out`.
int runPageDescription(std::string_view text, const std::string& name,
                       const std::filesystem::path& pageFolder, const ObjectFactory& factory,
                       std::ostream& out, std::ostream& err) {
  try {
    json description = parseDescription(text, name);
    if (!description.is_object()) throw UnusablePage{"the page description must be a JSON object"};
    if (!description.contains("calls") || !description["calls"].is_array()) {
      throw UnusablePage{"the page description has no \"calls\" array"};
    }
    LocalPageSettings settings;
    settings.siteFolder = pageFolder;
    settings.webRoot = pageFolder;
    if (description.contains("webroot")) {
      // "webroot" is joined to the page folder, so an absolute path replaces it; a value that is
      // not a string throws a json type error, reported as a malformed description.
      settings.webRoot = pageFolder / description["webroot"].get<std::string>();
    }
    if (description.contains("now")) {
      // "now" must parse as a date or the run stops; when it is absent, settings keeps its own
      // value.
      auto now = rt::parseDate(textOf(description["now"]));
      if (!now) throw UnusablePage{"\"now\" is not a date: " + description["now"].dump()};
      settings.now = *now;
    }

    try {
      // A missing "fetch" is passed on as null.
      readFetchSettings(description.value("fetch", json()), pageFolder, settings.fetch);
    } catch (const FetchSettingsError& e) {
      throw UnusablePage{e.message};
    }

    LocalPage page(factory, settings);
    PageObjects objects(page);
    ObjectLookup lookup = [&](const std::u16string& name) { return objects.find(name); };
    try {
      // Values are loaded after the page exists, so they can refer to its host objects through
      // lookup; a ScriptError while loading makes the whole description unusable.
      loadValues(description.value("session", json()), page.session().contents(), lookup,
                 "session");
      loadValues(description.value("application", json()), page.application().contents(),
                 lookup, "application");
      loadRequest(description.value("request", json()), page.request(), lookup);
    } catch (const ScriptError& e) {
      throw UnusablePage{toUtf8(e.description())};
    }
    // Only a boolean changes the sink's connection; any other value is ignored.
    if (description.contains("client_connected") && description["client_connected"].is_boolean()) {
      page.sink().setConnected(description["client_connected"].get<bool>());
    }

    json calls = json::array();
    bool ended = false;
    for (const auto& call : description["calls"]) {
      // After the page ended, each remaining entry gets an account marked "skipped" and does not
      // run.
      if (ended) {
        calls.push_back({{"value", variantToJson(Variant())},
                         {"args", json::array()},
                         {"error", nullptr},
                         {"skipped", true}});
        continue;
      }
      calls.push_back(runCall(call, page, objects, ended));
    }
    try {
      // Ending the page runs after every call and may itself end the page, which marks the account
      // ended.
      page.end();
    } catch (const PageEnded&) {
      ended = true;
    } catch (const std::exception&) {
      // An object that fails while the page ends changes nothing in the account.
    }

    json events = json::array();
    for (const auto& e : page.events()) {
      events.push_back({{"type", static_cast<int>(e.type)}, {"text", toUtf8(e.text)}});
    }
    const Response& response = page.response();
    // "ended" is true when a call or the closing step ended the page, or when the response reports
    // it ended; "redirect" is null when none was set.
    json account = {
        {"calls", calls},
        {"response", toUtf8(page.responseText())},
        {"ended", ended || response.ended()},
        {"redirect", response.redirectUrl() ? json(toUtf8(*response.redirectUrl())) : json()},
        {"cookies", cookiesJson(response)},
        {"session", valuesJson(page.session().contents())},
        {"application", valuesJson(page.application().contents())},
        {"events", events},
    };
    // Exit status 0 whenever the description was usable, even when calls reported errors.
    out << account.dump(2) << '\n';
    return 0;
  } catch (const UnusablePage& e) {
    err << "vaxor call: " << e.why << '\n';
    return 2;
  } catch (const json::exception& e) {
    err << "vaxor call: the page description is malformed: " << e.what() << '\n';
    return 2;
  }
}

void addCallCommand(CommandLine& commands, std::ostream& out, std::ostream& err) {
  // The option and the callback share this vector: the parser fills it before the callback runs,
  // and shared ownership keeps it alive after this function returns.
  auto pages = std::make_shared<std::vector<std::string>>();
  CLI::App& command = commands.add(
      "call",
      "run one page description and print a JSON account of results, response, cookies, "
      "session and events",
      [pages, &out, &err] {
        // Exactly one page file is taken; none or several is a usage error.
        if (pages->size() != 1) throw UsageError{"give one page file, or - for standard input"};
        return runCallCommand(pages->front(), out, err);
      });
  command.add_option("PAGE.json", *pages, "the page description (\"-\" reads standard input)");
}

}  // namespace vaxor::cli
