#include "host/db/connection_string.h"

#include <libpq-fe.h>

#include <algorithm>

#include "host/db/sql_error.h"
#include "host/dispatch.h"
#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {

// Appended to each message about an unknown key, an unknown driver or a missing database, so the
// page author sees the accepted forms.
constexpr std::u16string_view kSupported =
    u"The supported drivers are: SQLite (\"Driver=SQLite;Database=PATH\" or "
    u"\"Driver=SQLite;Folder=DIR;Database=NAME\") and PostgreSQL "
    u"(\"Driver=PostgreSQL;Host=HOST;Port=PORT;Database=NAME;User=USER;Password=...\" or "
    u"\"postgresql://USER@HOST:PORT/NAME\").";

// Only spaces and tabs are trimmed.
std::u16string_view trim(std::u16string_view s) {
  while (!s.empty() && (s.front() == u' ' || s.front() == u'\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == u' ' || s.back() == u'\t')) s.remove_suffix(1);
  return s;
}

[[noreturn]] void malformed(std::u16string_view text) {
  throw ScriptError(kOpenFailed, u"Malformed connection string: \"" + std::u16string(text) + u"\"");
}

std::filesystem::path toPath(std::u16string_view s) {
  return std::filesystem::path(std::u16string(s));
}

}  // namespace

std::vector<std::pair<std::u16string, std::u16string>> parseConnectionString(
    std::u16string_view text) {
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  std::size_t i = 0;
  while (i < text.size()) {
    // Whichever comes first, the next ';' or '=', decides the part: a ';' or the end of the text
    // first means a part with no key.
    std::size_t end = text.find_first_of(u";=", i);
    if (end == std::u16string_view::npos || text[end] == u';') {
      // A part with no key may only be blank, so "a=1;;b=2" and a trailing ';' pass, while
      // "a=1;junk" is malformed.
      if (!trim(text.substr(i, end == std::u16string_view::npos ? end : end - i)).empty()) {
        malformed(text);
      }
      if (end == std::u16string_view::npos) break;
      i = end + 1;
      continue;
    }
    // Keys are trimmed and lower-cased, so " Driver " matches "driver". A key may keep inner
    // spaces, as in "data source".
    std::u16string key = asciiLower(trim(text.substr(i, end - i)));
    i = end + 1;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    std::u16string value;
    // A quoted value keeps its spaces, ';' and '='. A doubled quote stands for one, so 'a''b'
    // gives a'b.
    if (i < text.size() && (text[i] == u'"' || text[i] == u'\'')) {
      const char16_t quote = text[i++];
      while (true) {
        if (i >= text.size()) malformed(text);
        if (text[i] == quote) {
          if (i + 1 < text.size() && text[i + 1] == quote) {
            value.push_back(quote);
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        value.push_back(text[i++]);
      }
      // Only blanks may follow the closing quote before the next ';'.
      std::size_t semicolon = text.find(u';', i);
      if (!trim(text.substr(i, semicolon == std::u16string_view::npos ? semicolon : semicolon - i))
               .empty()) {
        malformed(text);
      }
      i = semicolon == std::u16string_view::npos ? text.size() : semicolon + 1;
    } else {
      std::size_t semicolon = text.find(u';', i);
      std::size_t stop = semicolon == std::u16string_view::npos ? text.size() : semicolon;
      // An unquoted value runs to the next ';' and is trimmed; it may hold '=' but never ';'.
      value = trim(text.substr(i, stop - i));
      i = stop == text.size() ? stop : stop + 1;
    }
    // Checked after the value has been consumed, so "=1" is reported as malformed here.
    if (key.empty()) malformed(text);
    // Duplicate keys are all kept, in order. Callers that loop over the pairs let the later value
    // win by overwriting.
    pairs.emplace_back(std::move(key), std::move(value));
  }
  return pairs;
}

namespace {

std::u16string unbraced(std::u16string name) {
  // Accepts "{SQLite}" as well as "SQLite", ignoring ASCII case.
  if (name.size() >= 2 && name.front() == u'{' && name.back() == u'}') {
    name = name.substr(1, name.size() - 2);
  }
  return asciiLower(name);
}

bool isSqliteName(const std::u16string& name) {
  const std::u16string n = unbraced(name);
  return n == u"sqlite" || n == u"sqlite3";
}

bool isPostgresName(const std::u16string& name) {
  const std::u16string n = unbraced(name);
  return n == u"postgresql" || n == u"postgres" || n == u"pgsql";
}

bool isUrl(std::u16string_view text) {
  const std::u16string start = asciiLower(trim(text).substr(0, 13));
  return start.starts_with(u"postgresql://") || start.starts_with(u"postgres://");
}

// A password file named relative to the site resolves against the site folder.
std::string resolvedFile(const std::string& value, const std::filesystem::path& siteFolder) {
  std::filesystem::path path(value);
  // An empty value stays empty rather than becoming the site folder itself.
  return path.is_absolute() || value.empty() ? value : (siteFolder / path).string();
}

void describeServer(DatabaseTarget& target) {
  // The host replaces its default only when it is non-empty; the other settings stay empty when
  // they are absent.
  std::string host = "the local server", port, dbname, user;
  for (const auto& [key, value] : target.server) {
    if (key == "host" && !value.empty()) host = value;
    if (key == "port") port = value;
    if (key == "dbname") dbname = value;
    if (key == "user") user = value;
    // Each keyword and value, the password included, goes into the key, with 0x1F after each so
    // that neighbouring values cannot run together.
    target.key += key + '=' + value + '\x1f';
  }
  // For example, host db1, port 5432, dbname shop and user web give "the PostgreSQL database
  // 'shop' on db1 port 5432 as user 'web'".
  std::string shown = "the PostgreSQL database '" + dbname + "' on " + host;
  if (!port.empty()) shown += " port " + port;
  if (!user.empty()) shown += " as user '" + user + "'";
  target.shown = fromUtf8(shown);
}

DatabaseTarget postgresFromUrl(std::u16string_view url, const std::filesystem::path& siteFolder) {
  char* error = nullptr;
  // libpq returns its whole keyword table; keywords the URL does not set have a null value and are
  // skipped below. The table ends at an entry with a null keyword.
  PQconninfoOption* options = PQconninfoParse(toUtf8(trim(url)).c_str(), &error);
  if (!options) {
    // The library's message may quote the URL, password and all: it is not passed on.
    if (error) PQfreemem(error);
    throw ScriptError(kOpenFailed,
                      u"Malformed PostgreSQL address: write it as "
                      u"postgresql://USER@HOST:PORT/DATABASE (other settings after a \"?\").");
  }
  DatabaseTarget target;
  target.engine = SqlEngine::PostgreSQL;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val) continue;
    std::string keyword = o->keyword, value = o->val;
    if (keyword == "passfile") value = resolvedFile(value, siteFolder);
    target.server.emplace_back(std::move(keyword), std::move(value));
  }
  PQconninfoFree(options);
  return target;
}

DatabaseTarget postgresFromPairs(
    const std::vector<std::pair<std::u16string, std::u16string>>& pairs,
    const std::filesystem::path& siteFolder) {
  struct Alias {
    std::u16string_view key;
    const char* keyword;
  };
  // Page-facing names, already lower-case to match the parsed keys, mapped onto libpq keywords;
  // several names share one keyword.
  static constexpr Alias kKeys[] = {
      {u"host", "host"},         {u"server", "host"},          {u"hostname", "host"},
      {u"port", "port"},         {u"database", "dbname"},      {u"dbname", "dbname"},
      {u"initial catalog", "dbname"}, {u"user", "user"},       {u"user id", "user"},
      {u"uid", "user"},          {u"username", "user"},        {u"password", "password"},
      {u"pwd", "password"},      {u"passfile", "passfile"},    {u"sslmode", "sslmode"},
      {u"sslrootcert", "sslrootcert"}, {u"sslcert", "sslcert"}, {u"sslkey", "sslkey"},
      {u"options", "options"},   {u"application name", "application_name"}};
  DatabaseTarget target;
  target.engine = SqlEngine::PostgreSQL;
  for (const auto& [key, value] : pairs) {
    // These pick the engine and are not passed to libpq.
    if (key == u"driver" || key == u"provider") continue;
    const Alias* alias = nullptr;
    for (const auto& a : kKeys) {
      if (a.key == key) alias = &a;
    }
    // Any key outside the table is refused, including SQLite's "folder" and "data source".
    if (!alias) {
      throw ScriptError(kOpenFailed,
                        u"The connection string names '" + key +
                            u"', which a PostgreSQL connection does not know. " +
                            std::u16string(kSupported));
    }
    std::string text = toUtf8(value);
    if (std::string_view(alias->keyword) == "passfile") text = resolvedFile(text, siteFolder);
    // A key given twice takes its later value.
    auto same = std::find_if(target.server.begin(), target.server.end(),
                             [&](const auto& p) { return p.first == alias->keyword; });
    // Aliases collapse as well: "Server=a;Host=b" keeps host=b.
    if (same != target.server.end()) {
      same->second = std::move(text);
    } else {
      target.server.emplace_back(alias->keyword, std::move(text));
    }
  }
  return target;
}

}  // namespace

bool namesPostgres(std::u16string_view connectionString) {
  if (isUrl(connectionString)) return true;
  // A string that fails to parse counts as not naming PostgreSQL; its error is swallowed here.
  try {
    for (const auto& [key, value] : parseConnectionString(connectionString)) {
      // Any driver or provider pair that names PostgreSQL counts, even if another pair names
      // something else.
      if ((key == u"driver" || key == u"provider") && isPostgresName(value)) return true;
    }
  } catch (const ScriptError&) {
  }
  return false;
}

DatabaseTarget databaseTarget(std::u16string_view connectionString,
                              const std::filesystem::path& siteFolder) {
  // URLs go to libpq before any pair parsing.
  if (isUrl(connectionString)) {
    DatabaseTarget target = postgresFromUrl(connectionString, siteFolder);
    describeServer(target);
    return target;
  }
  std::u16string driver, provider, database, folder;
  bool hasDriver = false, hasProvider = false;
  const auto pairs = parseConnectionString(connectionString);
  // Later pairs overwrite earlier ones, and "data source" fills the same slot as "database".
  for (auto& [key, value] : pairs) {
    if (key == u"driver") {
      driver = value;
      hasDriver = true;
    } else if (key == u"provider") {
      provider = value;
      hasProvider = true;
    } else if (key == u"database" || key == u"data source") {
      database = value;
    } else if (key == u"folder") {
      folder = value;
    }
  }
  // Driver wins over Provider when both are given.
  const std::u16string& named = hasDriver ? driver : provider;
  if ((hasDriver || hasProvider) && isPostgresName(named)) {
    // The pairs are mapped first, so an unknown key is reported before a missing database.
    DatabaseTarget target = postgresFromPairs(pairs, siteFolder);
    describeServer(target);
    if (trim(database).empty()) {
      throw ScriptError(kOpenFailed, u"The connection string names no database (Database=...). " +
                                         std::u16string(kSupported));
    }
    return target;
  }
  // Reached for a string that has neither key, or that names anything other than SQLite. For
  // example, "Driver=MySQL" gives "driver 'MySQL'".
  if (!(hasDriver || hasProvider) || !isSqliteName(named)) {
    std::u16string what = hasDriver     ? u"driver '" + driver + u"'"
                          : hasProvider ? u"provider '" + provider + u"'"
                                        : u"no driver";
    throw ScriptError(err::ProviderNotFound,
                      u"Provider cannot be found: the connection string names " + what + u". " +
                          std::u16string(kSupported));
  }
  if (trim(database).empty()) {
    throw ScriptError(kOpenFailed, u"The connection string names no database (Database=...). " +
                                       std::u16string(kSupported));
  }
  std::filesystem::path path = toPath(database);
  if (!folder.empty()) {
    // "Folder=data;Database=shop" gives data/shop.db. A name with a folder part or an extension is
    // used as written, so shop.sqlite stays shop.sqlite.
    if (!path.has_parent_path() && !path.has_extension()) path += ".db";
    path = toPath(folder) / path;
  }
  DatabaseTarget target;
  // An absolute Database or Folder is used as it is; otherwise the path is joined to the site
  // folder.
  target.file = path.is_absolute() ? path : siteFolder / path;
  target.key = target.file.string();
  target.shown = u"the database file '" + target.file.u16string() + u"'";
  return target;
}

}  // namespace vaxor::db
