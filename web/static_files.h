#pragma once
// Answers for files of the web root: content types with the site's charset, the default
// documents of a folder, validators (ETag, Last-Modified) with 304, and single byte ranges.
// Dot-files, the private names at the top of the root and the source of server pages are never
// served.

#include <string>
#include <vector>

#include "web/http_message.h"
#include "web/request_path.h"
#include "web/web_root.h"

namespace vaxor::web {

struct StaticFilesOptions {
  std::filesystem::path webRoot;
  std::string charset = "gb2312";
  // Names at the top of the web root that are never served (ASCII case ignored): the site's
  // database folder and settings, should the root be the site folder itself.
  std::vector<std::string> privateNames = {"data", "site.json"};
};

class StaticFiles {
 public:
  explicit StaticFiles(StaticFilesOptions options);

  HttpResponse answer(const HttpRequest& request, const RequestPath& path) const;

 private:
  bool hidden(const RequestPath& path) const;

  StaticFilesOptions options_;
  WebRoot root_;
};

// Whether the path names a server page (".asp"): such a path is a handler page or nothing.
bool isServerPagePath(const RequestPath& path);

}  // namespace vaxor::web
