/*
 * Turns a raw request path into checked segments. It percent-decodes first, then checks for UTF-8
 * and falls back to the page charset if that fails. It then splits on "/" and "\", drops empty and
 * "." segments, and resolves each ".." against the segments kept so far. text and encoded rebuild
 * the path from those segments.
 */
#include "web/request_path.h"

#include "host/encoding.h"
#include "web/percent_encoding.h"

namespace vaxor::web {
namespace {

// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t extra;
    uint32_t min;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000;
    } else {
      return false;
    }
    // The whole sequence must fit, so a lead byte followed by fewer than extra bytes fails.
    if (i + extra >= bytes.size()) return false;
    uint32_t code = c & (0x3F >> extra);
    for (std::size_t k = 1; k <= extra; ++k) {
      auto next = static_cast<unsigned char>(bytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = code << 6 | (next & 0x3F);
    }
    // This rejects overlong forms, such as a two-byte encoding of a value below 0x80, values past
    // U+10FFFF and surrogate halves.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::string RequestPath::text(bool slash) const {
  std::string out;
  for (const auto& s : segments) out += "/" + s;
  // No segments gives "/", never an empty string.
  if (out.empty() || (slash && trailingSlash)) out += '/';
  return out;
}

std::string RequestPath::encoded(bool slash) const {
  return percentEncode(text(slash), "/");
}

bool RequestPath::hasDotSegment() const {
  for (const auto& s : segments) {
    if (s.front() == '.') return true;
  }
  return false;
}

std::optional<RequestPath> parseRequestPath(std::string_view rawPath, std::string_view charset) {
  if (rawPath.empty() || rawPath.front() != '/') return std::nullopt;
  std::optional<std::string> bytes = percentDecode(rawPath, false);
  // Decoding is strict, so a malformed "%" refuses the path, and so does a decoded NUL. It runs
  // only once, which is why "%252e" ends as "%2e".
  if (!bytes || bytes->find('\0') != std::string::npos) return std::nullopt;
  std::string path = isUtf8(*bytes) ? std::move(*bytes) : toUtf8(decodeText(*bytes, charset));

  RequestPath out;
  std::size_t start = 0;
  // Using "<=" lets the loop also read the piece after the last separator.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string::npos) end = path.size();
    std::string_view segment = std::string_view(path).substr(start, end - start);
    if (segment == "..") {
      // A ".." with nothing to pop would climb above the root, so the whole path is refused:
      // "/a/../.." fails, while "/a/.." gives the root.
      if (out.segments.empty()) return std::nullopt;
      out.segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      out.segments.emplace_back(segment);
    }
    start = end + 1;
  }
  // A path ending in "/." or "/.." names a folder, so it counts as having a trailing slash:
  // "/a/b/.." is "/a" with trailingSlash set.
  char last = path.back();
  out.trailingSlash = last == '/' || last == '\\' || out.segments.empty() ||
                      path.ends_with("/.") || path.ends_with("/..");
  return out;
}

}  // namespace vaxor::web
