/*
 * Reads a site folder's site.json into SiteSettings and rewrites its two connection strings.
 * loadSiteSettings parses the file, checks each key's JSON type and range, and fills the struct,
 * falling back to a default when a key is absent. Every problem becomes a SettingsError whose
 * message names the file and the key. The "fetch" section goes to readFetchSettings and the serve
 * settings to readServeSettings, and the web root is checked only after all keys are read.
 * saveConnections keeps every other key and its order, and writes the whole file under a temporary
 * name before renaming it over site.json.
 */
#include "cli/site_settings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/fetch_settings.h"
#include "host/encoding.h"

namespace vaxor::cli {
namespace {

using nlohmann::json;

// An absent key gives `fallback`, and a key present with a non-string value throws. For example,
// {"webroot": 5} fails with "…: \"webroot\" must be a text". The UTF-8 text is returned as UTF-16.
// `file` is used only in the message, so callers can pass a section label instead of a real path.
std::u16string textKey(const json& doc, const char* key, std::u16string fallback,
                       const std::filesystem::path& file) {
  if (!doc.contains(key)) return fallback;
  const json& v = doc[key];
  if (!v.is_string()) {
    throw SettingsError{file.string() + ": \"" + key + "\" must be a text"};
  }
  return fromUtf8(v.get<std::string>());
}

}  // namespace

SiteSettings loadSiteSettings(const std::filesystem::path& folder) {
  std::filesystem::path file = folder / kSettingsFile;
  // Opened in binary so the bytes reach the JSON parser unchanged; a missing or unreadable file
  // fails here with a hint on how to name or create a site.
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    throw SettingsError{"no site settings at " + file.string() +
                        " (give the site folder with --site DIR, or create one with vaxor init DIR)"};
  }
  std::ostringstream text;
  text << in.rdbuf();
  json doc;
  try {
    doc = json::parse(text.str());
  } catch (const json::parse_error& e) {
    throw SettingsError{file.string() + " is not valid JSON: " + e.what()};
  }
  // A top-level array or scalar is rejected here, so every later key lookup works on an object.
  if (!doc.is_object()) throw SettingsError{file.string() + " must hold a JSON object"};

  SiteSettings s;
  // Made absolute so that webRoot and the fetch paths built from it do not depend on the working
  // directory.
  s.folder = std::filesystem::absolute(folder);
  // Relative to the site folder, defaulting to <folder>/www; an absolute "webroot" replaces the
  // folder entirely under std::filesystem's operator/.
  s.webRoot = s.folder / toUtf8(textKey(doc, "webroot", u"www", file));
  s.connstr = textKey(doc, "connstr", u"", file);
  // An empty string counts as missing, like an absent key.
  if (s.connstr.empty()) throw SettingsError{file.string() + ": \"connstr\" is missing"};
  s.cinfoconnstr = textKey(doc, "cinfoconnstr", u"", file);
  s.charset = toUtf8(textKey(doc, "charset", u"gb2312", file));
  // The charset defaults to gb2312 and must be one isKnownCharset accepts.
  if (!isKnownCharset(s.charset)) {
    throw SettingsError{file.string() + ": unknown \"charset\" " + s.charset};
  }
  s.homeTemplate = textKey(doc, "home_template", u"", file);
  if (doc.contains("siteid")) {
    // Only JSON integers pass, so 3.0 or "3" is rejected.
    if (!doc["siteid"].is_number_integer()) {
      throw SettingsError{file.string() + ": \"siteid\" must be a whole number"};
    }
    s.siteId = doc["siteid"].get<int32_t>();
  }
  // Passing the struct's own value as the fallback keeps its defaults ("all", "toclass", "00000",
  // "/Templets/Model/") when the key is absent.
  s.classAction = textKey(doc, "class_action", s.classAction, file);
  s.articleAction = textKey(doc, "article_action", s.articleAction, file);
  s.articleClasses = textKey(doc, "article_classes", s.articleClasses, file);
  s.labelFolder = textKey(doc, "label_folder", s.labelFolder, file);
  s.functionFrameFolder = textKey(doc, "function_frame_folder", u"", file);
  s.menuScript = textKey(doc, "menu_script", u"", file);
  s.classBarScript = textKey(doc, "class_bar_script", u"", file);
  s.friendLogoScript = textKey(doc, "friend_logo_script", u"", file);
  s.friendTextScript = textKey(doc, "friend_text_script", u"", file);
  s.siteFeedTemplate = textKey(doc, "site_feed_template", u"", file);
  s.siteFeed = textKey(doc, "site_feed", u"", file);
  if (doc.contains("friend_link_places")) {
    const json& v = doc["friend_link_places"];
    // The range is checked on a 64-bit read before narrowing to int32_t, so a value like
    // 5000000000 is refused rather than wrapped.
    if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > 100) {
      throw SettingsError{file.string() + ": \"friend_link_places\" must be a whole number "
                                          "from 1 to 100"};
    }
    s.friendLinkPlaces = v.get<int32_t>();
  }
  if (doc.contains("channels")) {
    const json& channels = doc["channels"];
    if (!channels.is_object()) throw SettingsError{file.string() + ": \"channels\" must be an object"};
    // Only a label for messages, so an error reads "site.json: channels: \"qz\" must be a text".
    const std::filesystem::path section = file.string() + ": channels";
    s.channelConnstr = textKey(channels, "tstrcon", u"", section);
    s.channelSuffix = textKey(channels, "qz", u"", section);
    s.houseSiteUrl = textKey(channels, "house_site", u"", section);
    s.loveSiteUrl = textKey(channels, "love_site", u"", section);
    s.jobSiteUrl = textKey(channels, "job_site", u"", section);
  }
  if (doc.contains("publish_polls")) {
    if (!doc["publish_polls"].is_boolean()) {
      throw SettingsError{file.string() + ": \"publish_polls\" must be true or false"};
    }
    s.publishPolls = doc["publish_polls"].get<bool>();
  }
  if (doc.contains("max_page_characters")) {
    const json& cap = doc["max_page_characters"];
    // Zero and negatives are refused; the positive value is then read as size_t.
    if (!cap.is_number_integer() || cap.get<int64_t>() < 1) {
      throw SettingsError{file.string() +
                          ": \"max_page_characters\" must be a whole number above 0"};
    }
    s.maxPageCharacters = cap.get<std::size_t>();
  }
  try {
    // An absent "fetch" section is passed as a JSON null, and the helper's error message is
    // prefixed with the file name.
    readFetchSettings(doc.value("fetch", json()), s.folder, s.fetch);
  } catch (const FetchSettingsError& e) {
    throw SettingsError{file.string() + ": " + e.message};
  }
  s.serve = readServeSettings(doc, file);
  // Checked last, so a malformed key is reported before a missing web-root folder.
  if (!std::filesystem::is_directory(s.webRoot)) {
    throw SettingsError{"the web root " + s.webRoot.string() + " named in " + file.string() +
                        " is not a folder"};
  }
  return s;
}

void saveConnections(const std::filesystem::path& folder, const std::u16string& connstr,
                     const std::u16string& cinfoconnstr) {
  const std::filesystem::path file = folder / kSettingsFile;
  std::ifstream in(file, std::ios::binary);
  // ordered_json keeps the keys in their original order, so only the two connection values change
  // in the rewritten file.
  nlohmann::ordered_json doc;
  try {
    // A missing file leaves the stream failed, which makes parse throw; that exception, like bad
    // JSON, becomes a SettingsError.
    doc = nlohmann::ordered_json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw SettingsError{file.string() + " cannot be read: " + e.what()};
  }
  doc["connstr"] = toUtf8(connstr);
  doc["cinfoconnstr"] = toUtf8(cinfoconnstr);
  // For example, site.json is written first as site.json.new.
  const std::filesystem::path temporary = file.string() + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << doc.dump(2) << '\n';
    // The stream state is checked after the dump, and the inner block closes the file before the
    // rename.
    if (!out) throw SettingsError{"cannot write " + temporary.string()};
  }
  // Replaces site.json with the complete new file, so the old content stays in place unless the
  // write fully succeeded.
  std::filesystem::rename(temporary, file);
}

}  // namespace vaxor::cli
