#pragma once
// The settings file of a site folder ("site.json"): where the web root is, the connection strings
// the pages put into the session, and the inputs that the administration pages passed to the
// publishers.

#include <filesystem>
#include <string>

#include "cli/serve_settings.h"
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
  // The drop-down menus of the class bar and the bar itself, as script files below SitePath
  // ("js/menu.js"); empty: not published.
  std::u16string menuScript;
  std::u16string classBarScript;
};

inline constexpr const char* kSettingsFile = "site.json";

// Reads `folder`/site.json. Throws SettingsError with a message naming the file and the key.
SiteSettings loadSiteSettings(const std::filesystem::path& folder);

struct SettingsError {
  std::string message;
};

}  // namespace vaxor::cli
