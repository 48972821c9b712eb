/*
 * Answers GET and HEAD for files of the web root through WebRoot, which opens files only beneath
 * the root. A request passes the method check and hidden, and is then opened; a folder gets a
 * slash redirect or its first default document. Next come the validators and a possible 304, and
 * finally a single byte range or the whole file, sent as a FileBody that holds the open
 * descriptor.
 */
#include "web/static_files.h"

#include <charconv>

#include "web/ascii.h"
#include "web/content_types.h"
#include "web/http_date.h"

namespace vaxor::web {
namespace {

constexpr const char* kDefaultDocuments[] = {"index.html", "index.htm", "default.htm"};

// The tag is built from the modification time in milliseconds and the size, both in lowercase hex:
// an mtime of 1.5 s and 255 bytes give "\"5dc-ff\"". A change to either value changes the tag.
std::string entityTag(const struct stat& info) {
  auto hex = [](uint64_t n) {
    // 16 hex digits hold any 64-bit value.
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, n, 16).ptr;
    return std::string(digits, end);
  };
  uint64_t millis = static_cast<uint64_t>(info.st_mtim.tv_sec) * 1000 +
                    static_cast<uint64_t>(info.st_mtim.tv_nsec) / 1000000;
  return "\"" + hex(millis) + "-" + hex(static_cast<uint64_t>(info.st_size)) + "\"";
}

// Whether an If-None-Match list names the tag (weak comparison) or is "*".
bool tagListMatches(std::string_view list, std::string_view tag) {
  std::size_t at = 0;
  while (at < list.size()) {
    std::size_t comma = list.find(',', at);
    if (comma == std::string_view::npos) comma = list.size();
    std::string_view item = list.substr(at, comma - at);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    // Dropping a W/ prefix from the listed tag gives weak comparison.
    if (item.starts_with("W/")) item.remove_prefix(2);
    if (item == "*" || item == tag) return true;
    at = comma + 1;
  }
  return false;
}

bool notModified(const HttpRequest& request, std::string_view tag, std::time_t modified) {
  std::string_view noneMatch = request.header("If-None-Match");
  // A present If-None-Match decides on its own; If-Modified-Since is consulted only when it is
  // absent.
  if (!noneMatch.empty()) return tagListMatches(noneMatch, tag);
  auto since = parseHttpDate(request.header("If-Modified-Since"));
  // A missing or unparsable date means the file is sent.
  return since && modified <= *since;
}

struct ByteRange {
  uint64_t first;
  uint64_t length;
};

std::optional<uint64_t> readNumber(std::string_view text) {
  uint64_t n = 0;
  // Empty text, trailing characters or overflow give nullopt, so neither "12a" nor "" is a number.
  if (text.empty()) return std::nullopt;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

enum class RangeAsk { Whole, Part, Unsatisfiable };

// One range of "bytes=first-last", "bytes=first-" or "bytes=-suffix". Several ranges, another
// unit or a malformed header are answered with the whole file, which the protocol allows.
RangeAsk parseRange(std::string_view header, uint64_t size, ByteRange& range) {
  if (!header.starts_with("bytes=")) return RangeAsk::Whole;
  std::string_view rangeSet = header.substr(6);
  if (rangeSet.find(',') != std::string_view::npos) return RangeAsk::Whole;
  std::size_t dash = rangeSet.find('-');
  if (dash == std::string_view::npos) return RangeAsk::Whole;
  auto first = readNumber(rangeSet.substr(0, dash));
  auto last = readNumber(rangeSet.substr(dash + 1));
  // An empty first part means a suffix length. With size 1000, "bytes=-200" gives first 800 and
  // length 200, "bytes=-0" is unsatisfiable, and a suffix longer than the file covers all of it.
  if (!first) {
    if (!last) return RangeAsk::Whole;
    if (*last == 0 || size == 0) return RangeAsk::Unsatisfiable;
    uint64_t length = std::min(*last, size);
    range = {size - length, length};
    return RangeAsk::Part;
  }
  // Text after the dash that is not a number makes the header malformed.
  if (dash + 1 < rangeSet.size() && !last) return RangeAsk::Whole;
  if (last && *last < *first) return RangeAsk::Whole;
  // A start at or past the end cannot be served: with size 1000, "bytes=1000-" gets a 416.
  if (*first >= size) return RangeAsk::Unsatisfiable;
  // The end is clipped to the last byte: with size 1000, "bytes=900-2000" gives first 900 and
  // length 100, and "bytes=500-" gives 500 bytes.
  uint64_t end = last ? std::min(*last, size - 1) : size - 1;
  range = {*first, end - *first + 1};
  return RangeAsk::Part;
}

// If-Range with a tag or date that no longer holds asks for the whole file.
bool rangeStillValid(const HttpRequest& request, std::string_view tag, std::time_t modified) {
  std::string_view ifRange = request.header("If-Range");
  if (ifRange.empty()) return true;
  // A quoted value is an entity tag and must match exactly; anything else is read as a date and
  // must equal the modification time to the second.
  if (ifRange.front() == '"') return ifRange == tag;
  auto date = parseHttpDate(ifRange);
  return date && *date == modified;
}

}  // namespace

bool isServerPagePath(const RequestPath& path) {
  return !path.segments.empty() && endsWithIgnoringCase(path.segments.back(), ".asp");
}

StaticFiles::StaticFiles(StaticFilesOptions options)
    : options_(std::move(options)), root_(options_.webRoot) {}

bool StaticFiles::hidden(const RequestPath& path) const {
  // Dot segments and .asp paths are refused at any depth; private names are checked against the
  // first segment only.
  if (path.hasDotSegment() || isServerPagePath(path)) return true;
  if (path.segments.empty()) return false;
  for (const auto& name : options_.privateNames) {
    if (equalsIgnoringCase(path.segments.front(), name)) return true;
  }
  return false;
}

HttpResponse StaticFiles::answer(const HttpRequest& request, const RequestPath& path) const {
  if (request.method != "GET" && request.method != "HEAD") {
    HttpResponse refused = plainAnswer(405);
    refused.addHeader("Allow", "GET, HEAD");
    return refused;
  }
  if (hidden(path)) return plainAnswer(404);
  std::optional<OpenedFile> file = root_.open(path);
  if (file && file->isFolder()) {
    // A folder without a trailing slash is redirected to the slashed form, so that relative links
    // in its default document resolve inside it.
    if (!path.trailingSlash) {
      HttpResponse moved = plainAnswer(301);
      moved.addHeader("Location", path.encoded() + "/");
      return moved;
    }
    std::optional<OpenedFile> document;
    // The first default document that exists and is a regular file wins; a folder with none ends
    // as a 404.
    for (const char* name : kDefaultDocuments) {
      document = root_.openIn(*file, name);
      if (document && document->isFile()) break;
      document.reset();
    }
    file = std::move(document);
  }
  if (!file || !file->isFile()) return plainAnswer(404);

  const struct stat& info = file->info;
  auto size = static_cast<uint64_t>(info.st_size);
  std::string tag = entityTag(info);
  std::time_t modified = info.st_mtim.tv_sec;
  HttpResponse out;
  out.addHeader("ETag", tag);
  out.addHeader("Last-Modified", formatHttpDate(modified));
  // A 304 still carries ETag and Last-Modified, because they were added before this check.
  if (notModified(request, tag, modified)) {
    out.status = 304;
    return out;
  }
  out.addHeader("Content-Type", contentTypeFor(file->name, options_.charset));
  out.addHeader("Accept-Ranges", "bytes");
  ByteRange range{0, size};
  std::string_view rangeHeader = request.header("Range");
  if (!rangeHeader.empty() && rangeStillValid(request, tag, modified)) {
    switch (parseRange(rangeHeader, size, range)) {
      // A header this code does not handle sends the whole file with status 200.
      case RangeAsk::Whole:
        range = {0, size};
        break;
      case RangeAsk::Part:
        out.status = 206;
        out.addHeader("Content-Range", "bytes " + std::to_string(range.first) + "-" +
                                           std::to_string(range.first + range.length - 1) + "/" +
                                           std::to_string(size));
        break;
      // The 416 reply states the full size, so the client can ask again.
      case RangeAsk::Unsatisfiable: {
        HttpResponse refused = plainAnswer(416);
        refused.addHeader("Content-Range", "bytes */" + std::to_string(size));
        return refused;
      }
    }
  }
  // The open descriptor moves into the body, which covers range.length bytes starting at
  // range.first.
  out.file = FileBody{std::move(file->fd), range.first, range.length};
  return out;
}

}  // namespace vaxor::web
