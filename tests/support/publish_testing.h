#pragma once
// Shared by the publishing tests: calls of the page writer by name and a look for leftovers.

#include <filesystem>
#include <string>
#include <vector>

#include "host/encoding.h"
#include "host/runtime.h"
#include "tests/support/site_fixture.h"

namespace vaxor::test {

inline constexpr std::u16string_view kStamp =
    u"<!--published at 2008-05-03 07:04:09 : vaxor-->\r\n";

// Zolt_WriteToHtml(path, text); answers the arguments as the call left them.
inline std::vector<Variant> writeHtml(SiteFixture& site, std::u16string_view path,
                                      std::u16string_view text) {
  std::vector<Variant> args{Variant(path), Variant(text)};
  site.call(u"Zolt_WriteToHtml", args);
  return args;
}

inline std::u16string sessionText(SiteFixture& site, std::u16string_view key) {
  return rt::text(site.page().session().get(key));
}

// The temporary files of the page writer left anywhere below `folder`.
inline std::vector<std::string> temporaryFilesBelow(const std::filesystem::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.path().filename().string().ends_with(".vaxor-tmp")) {
      found.push_back(entry.path().string());
    }
  }
  return found;
}

inline bool reportedUnder(std::u16string_view response, std::u16string_view label) {
  return response.starts_with(u" Error ") &&
         response.ends_with(u" Routine : " + std::u16string(label));
}

}  // namespace vaxor::test
