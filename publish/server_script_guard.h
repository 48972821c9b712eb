#pragma once
// The frames of the dynamic pages are server script files that the web server runs (and that FTP
// mirroring copies to servers that may run them). The script in the function-page template is
// the administrator's and must run; text that the labels bring in from the database (titles
// harvested from other sites, say) must never become server script or a server-side include.
//
// Before expansion every server-script opener of the template ("<%", "runat", "<!--#", in any
// letter case) is split by a marker that outside text cannot know; after expansion every opener
// still whole came in with the expansion and has its first character written as a character
// reference, which browsers show unchanged; then the markers are taken out again.

#include <random>
#include <string>

namespace vaxor::publish {

class ServerScriptGuard {
 public:
  explicit ServerScriptGuard(std::mt19937_64& random);

  void protectTemplate(std::u16string& text) const;
  void finishPage(std::u16string& text) const;

 private:
  std::u16string marker_;
};

}  // namespace vaxor::publish
