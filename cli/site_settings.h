#pragma once
// The settings file of a site folder ("site.json"): where the web root is, the connection strings
// the pages put into the session, and the inputs that the administration pages passed to the
// publishers.

#include <filesystem>
#include <string>

#include "cli/serve_settings.h"
#include "host/page/context.h"
#include "host/http/fetch_policy.h"

namespace vaxor::cli {

struct SiteSettings {
  std::filesystem::path folder;   // the site folder (absolute)
  std::filesystem::path webRoot;  // absolute
  std::u16string connstr;
  std::u16string cinfoconnstr;
  std::string charset = "gb2312";
  std::u16string homeTemplate;      // web path of the home template; empty: no home page
  int32_t siteId = 0;
  std::u16string classAction = u"all";
  std::u16string articleAction = u"toclass";
  std::u16string articleClasses = u"00000";
  std::u16string labelFolder = u"/Templets/Model/";
  std::u16string functionFrameFolder;  // empty: no function frames
  bool publishPolls = true;
  http::FetchPolicy fetch;  // the "fetch" section (cli/fetch_settings.h)
  ServeSettings serve;
  // The portal's channel databases: the session values "TstrCon" (a connection string without
  // the database, "Driver=SQLite;Folder=data/channels") and "qz" (a suffix of the databases'
  // names), and the addresses of the channels' public sites (application values
  // "HouseSiteUrl", "LoveSiteUrl", "JobSiteUrl"), from "channels" in site.json.
  std::u16string channelConnstr;
  std::u16string channelSuffix;
  std::u16string houseSiteUrl, loveSiteUrl, jobSiteUrl;
  // The drop-down menus of the class bar and the bar itself, as script files below SitePath
  // ("js/menu.js"); empty: not published.
  std::u16string menuScript;
  std::u16string classBarScript;
  // The approved friend links, logos and texts, as script files below SitePath
  // ("js/friendlogo.js"), each with this many places; empty: not published.
  std::u16string friendLogoScript;
  std::u16string friendTextScript;
  int32_t friendLinkPlaces = 10;
  // The feed of the site's newest articles (RSS 2.0, which the members' portal lists): the
  // template (a web path; UTF-8, labels expanded as in pages) and the file it becomes below
  // SitePath ("rss.xml"); either empty: not published.
  std::u16string siteFeedTemplate;
  std::u16string siteFeed;
  // How far labels may grow a page (characters) before its expansion is stopped as a failure.
  std::size_t maxPageCharacters = ScriptingContext::kDefaultMaxPageCharacters;
};

inline constexpr const char* kSettingsFile = "site.json";

// Reads `folder`/site.json. Throws SettingsError with a message naming the file and the key.
SiteSettings loadSiteSettings(const std::filesystem::path& folder);

struct SettingsError {
  std::string message;
};

// Names the site's databases in `folder`/site.json from now on, keeping every other setting.
// The file is replaced whole, never left half written.
void saveConnections(const std::filesystem::path& folder, const std::u16string& connstr,
                     const std::u16string& cinfoconnstr);

}  // namespace vaxor::cli
