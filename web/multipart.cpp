/*
 * Splits a multipart/form-data body into its parts. multipartBoundary checks the media type and
 * takes its boundary, and parseMultipart walks from delimiter to delimiter. parameter reads each
 * part's name and filename as well as the boundary. Any break in the delimiter structure fails the
 * whole body rather than returning the parts read so far.
 */
#include "web/multipart.h"

#include "web/ascii.h"

namespace vaxor::web {
namespace {

// The value of `name` among the "; name=value" parameters of a header; quoted values lose their
// quotes and backslash escapes.
std::optional<std::string> parameter(std::string_view header, std::string_view name) {
  constexpr auto npos = std::string_view::npos;
  auto skipBlanks = [&](std::size_t i) {
    while (i < header.size() && (header[i] == ' ' || header[i] == '\t')) ++i;
    return i;
  };
  // The search starts after the first ';', so the leading token (the type, or "form-data") is
  // never taken as a parameter.
  std::size_t i = header.find(';');
  while (i != npos) {
    i = skipBlanks(i + 1);
    std::size_t equals = header.find('=', i);
    std::size_t semicolon = header.find(';', i);
    // A segment with no '=' before the next ';' is skipped. When no further ';' exists, npos
    // compares above any index, so a final '=' still counts.
    if (equals == npos || equals > semicolon) {
      i = semicolon;
      continue;
    }
    std::string_view key = trimBlanks(header.substr(i, equals - i));
    i = skipBlanks(equals + 1);
    std::string value;
    if (i < header.size() && header[i] == '"') {
      // A backslash keeps the next character as it is: "a\"b" gives a"b. A quote left open takes
      // the rest of the header.
      for (++i; i < header.size() && header[i] != '"'; ++i) {
        if (header[i] == '\\' && i + 1 < header.size()) ++i;
        value.push_back(header[i]);
      }
      i = header.find(';', i);
    } else {
      semicolon = header.find(';', i);
      value = std::string(trimBlanks(header.substr(i, semicolon == npos ? npos : semicolon - i)));
      i = semicolon;
    }
    if (equalsIgnoringCase(key, name)) return value;
  }
  return std::nullopt;
}

}  // namespace

std::string multipartBoundary(std::string_view contentType) {
  std::size_t semicolon = contentType.find(';');
  // Only the type before ';' is compared, ignoring case and blanks. An absent boundary parameter
  // also gives "".
  if (!equalsIgnoringCase(trimBlanks(contentType.substr(0, semicolon)), "multipart/form-data")) {
    return {};
  }
  return parameter(contentType, "boundary").value_or("");
}

std::optional<std::vector<FormPart>> parseMultipart(std::string_view body,
                                                    std::string_view boundary) {
  if (boundary.empty()) return std::nullopt;
  const std::string delimiter = "--" + std::string(boundary);
  // Anything before the first delimiter is skipped.
  std::size_t at = body.find(delimiter);
  if (at == std::string_view::npos) return std::nullopt;
  std::vector<FormPart> parts;
  while (true) {
    at += delimiter.size();
    // After a delimiter, "--" ends the body with the parts so far, and whatever follows it is
    // ignored. Anything other than CRLF fails the body.
    if (body.substr(at, 2) == "--") return parts;  // the closing delimiter
    if (body.substr(at, 2) != "\r\n") return std::nullopt;
    at += 2;
    std::size_t headEnd = body.find("\r\n\r\n", at);
    if (headEnd == std::string_view::npos) return std::nullopt;
    FormPart part;
    std::string_view head = body.substr(at, headEnd - at);
    std::size_t line = 0;
    // One header per CRLF-separated line. Lines without a colon, and headers other than these two,
    // are ignored; a later one of the two replaces an earlier one.
    while (line <= head.size()) {
      std::size_t end = head.find("\r\n", line);
      if (end == std::string_view::npos) end = head.size();
      std::string_view header = head.substr(line, end - line);
      std::size_t colon = header.find(':');
      if (colon != std::string_view::npos) {
        std::string_view name = trimBlanks(header.substr(0, colon));
        std::string_view value = trimBlanks(header.substr(colon + 1));
        if (equalsIgnoringCase(name, "Content-Disposition")) {
          part.name = parameter(value, "name").value_or("");
          if (auto file = parameter(value, "filename")) {
            part.isFile = true;
            part.fileName = *file;
          }
        } else if (equalsIgnoringCase(name, "Content-Type")) {
          part.contentType = std::string(value);
        }
      }
      line = end + 2;
    }
    std::size_t dataStart = headEnd + 4;
    // The CRLF before the next delimiter belongs to the delimiter, not the data. With boundary
    // "x", the body "--x\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--x--" gives
    // one part named a with data "1".
    std::size_t next = body.find("\r\n" + delimiter, dataStart);
    if (next == std::string_view::npos) return std::nullopt;
    part.data = std::string(body.substr(dataStart, next - dataStart));
    parts.push_back(std::move(part));
    // This points at the "--" of that delimiter, which the loop's first step then skips along with
    // the boundary.
    at = next + 2;
  }
}

}  // namespace vaxor::web
