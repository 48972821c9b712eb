/*
 * Maps a file name to a Content-Type by a case-insensitive lookup of its last extension in a fixed
 * table. For entries marked as text, it appends the given charset.
 */
#include "web/content_types.h"

#include <array>
#include <utility>

#include "web/ascii.h"

namespace vaxor::web {
namespace {

struct Type {
  std::string_view extension;
  std::string_view type;
  bool text;  // takes the site's charset
};

constexpr std::array kTypes = {
    Type{"html", "text/html", true},
    Type{"htm", "text/html", true},
    Type{"shtml", "text/html", true},
    Type{"css", "text/css", true},
    Type{"js", "application/javascript", true},
    Type{"txt", "text/plain", true},
    Type{"xml", "application/xml", false},
    Type{"json", "application/json", false},
    Type{"gif", "image/gif", false},
    Type{"jpg", "image/jpeg", false},
    Type{"jpeg", "image/jpeg", false},
    Type{"png", "image/png", false},
    Type{"webp", "image/webp", false},
    Type{"bmp", "image/bmp", false},
    Type{"ico", "image/x-icon", false},
    Type{"svg", "image/svg+xml", false},
    Type{"swf", "application/x-shockwave-flash", false},
    Type{"mp3", "audio/mpeg", false},
    Type{"mp4", "video/mp4", false},
    Type{"flv", "video/x-flv", false},
    Type{"pdf", "application/pdf", false},
    Type{"zip", "application/zip", false},
    Type{"rar", "application/vnd.rar", false},
    Type{"woff", "font/woff", false},
    Type{"woff2", "font/woff2", false},
    Type{"ttf", "font/ttf", false},
};

}  // namespace

std::string contentTypeFor(std::string_view fileName, std::string_view charset) {
  // Only the part after the last dot counts. "a.tar.gz" looks up "gz", finds nothing and falls
  // through to application/octet-stream; so does a name with no dot or one that ends in a dot.
  std::size_t dot = fileName.rfind('.');
  if (dot != std::string_view::npos) {
    std::string_view extension = fileName.substr(dot + 1);
    for (const Type& t : kTypes) {
      if (!equalsIgnoringCase(t.extension, extension)) continue;
      std::string type(t.type);
      // For "style.CSS" with charset gb2312 this gives "text/css; charset=gb2312"; image and other
      // binary types get no charset.
      if (t.text) type += "; charset=" + std::string(charset);
      return type;
    }
  }
  return "application/octet-stream";
}

}  // namespace vaxor::web
