#include "host/db/connection_string.h"

#include "host/db/sql_error.h"
#include "host/dispatch.h"
#include "host/script_error.h"

namespace vaxor::db {

namespace {

constexpr std::u16string_view kSupported =
    u"The supported drivers are: SQLite (\"Driver=SQLite;Database=PATH\" or "
    u"\"Driver=SQLite;Folder=DIR;Database=NAME\").";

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
    std::size_t end = text.find_first_of(u";=", i);
    if (end == std::u16string_view::npos || text[end] == u';') {
      if (!trim(text.substr(i, end == std::u16string_view::npos ? end : end - i)).empty()) {
        malformed(text);
      }
      if (end == std::u16string_view::npos) break;
      i = end + 1;
      continue;
    }
    std::u16string key = asciiLower(trim(text.substr(i, end - i)));
    i = end + 1;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
    std::u16string value;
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
      std::size_t semicolon = text.find(u';', i);
      if (!trim(text.substr(i, semicolon == std::u16string_view::npos ? semicolon : semicolon - i))
               .empty()) {
        malformed(text);
      }
      i = semicolon == std::u16string_view::npos ? text.size() : semicolon + 1;
    } else {
      std::size_t semicolon = text.find(u';', i);
      std::size_t stop = semicolon == std::u16string_view::npos ? text.size() : semicolon;
      value = trim(text.substr(i, stop - i));
      i = stop == text.size() ? stop : stop + 1;
    }
    if (key.empty()) malformed(text);
    pairs.emplace_back(std::move(key), std::move(value));
  }
  return pairs;
}

std::filesystem::path sqliteDatabasePath(std::u16string_view connectionString,
                                         const std::filesystem::path& siteFolder) {
  std::u16string driver, provider, database, folder;
  bool hasDriver = false, hasProvider = false;
  for (auto& [key, value] : parseConnectionString(connectionString)) {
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
  auto isSqlite = [](std::u16string name) {
    if (name.size() >= 2 && name.front() == u'{' && name.back() == u'}') {
      name = name.substr(1, name.size() - 2);
    }
    name = asciiLower(name);
    return name == u"sqlite" || name == u"sqlite3";
  };
  const bool sqlite = hasDriver ? isSqlite(driver) : hasProvider && isSqlite(provider);
  if (!sqlite) {
    std::u16string named = hasDriver     ? u"driver '" + driver + u"'"
                           : hasProvider ? u"provider '" + provider + u"'"
                                         : u"no driver";
    throw ScriptError(err::ProviderNotFound,
                      u"Provider cannot be found: the connection string names " + named + u". " +
                          std::u16string(kSupported));
  }
  if (trim(database).empty()) {
    throw ScriptError(kOpenFailed, u"The connection string names no database (Database=...). " +
                                       std::u16string(kSupported));
  }
  std::filesystem::path path = toPath(database);
  if (!folder.empty()) {
    if (!path.has_parent_path() && !path.has_extension()) path += ".db";
    path = toPath(folder) / path;
  }
  return path.is_absolute() ? path : siteFolder / path;
}

}  // namespace vaxor::db
