/*
 * Decides whether a browser-sent address points back at this server. It rejects blanks, control
 * characters and backslashes, then takes the scheme's default port. It cuts the authority off at
 * the first "/", "?" or "#", refuses user information, splits off a trailing port, and compares
 * host and port with the server's own. The helpers fold only ASCII letters.
 */
#include "member/site_address.h"

namespace vaxor::member {
namespace {

char16_t lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
}

// `prefix` must already be lower case: only `s` is folded.
bool startsWithIgnoringCase(std::u16string_view s, std::u16string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(s[i]) != prefix[i]) return false;
  }
  return true;
}

bool sameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

bool allDigits(std::u16string_view s) {
  // At most five digits, so portNumber stays within 99999 and cannot overflow.
  if (s.empty() || s.size() > 5) return false;
  for (char16_t c : s) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

unsigned portNumber(std::u16string_view digits) {
  unsigned n = 0;
  for (char16_t c : digits) n = n * 10 + unsigned(c - u'0');
  return n;
}

}  // namespace

bool isAddressOfServer(std::u16string_view url, std::u16string_view serverName,
                       std::u16string_view serverPort) {
  for (char16_t c : url) {
    if (c <= 0x20 || c == 0x7F || c == u'\\') return false;
  }
  unsigned defaultPort;
  if (startsWithIgnoringCase(url, u"http://")) {
    url.remove_prefix(7);
    defaultPort = 80;
  } else if (startsWithIgnoringCase(url, u"https://")) {
    url.remove_prefix(8);
    defaultPort = 443;
  } else {
    return false;
  }
  std::u16string_view authority = url.substr(0, url.find_first_of(u"/?#"));
  if (authority.find(u'@') != std::u16string_view::npos) return false;
  std::u16string_view host = authority;
  unsigned port = defaultPort;
  // A bracketed IPv6 host holds colons of its own.
  std::size_t colon = authority.rfind(u':');
  // For "[::1]:8080" the last colon follows "]", so 8080 is the port; for "[::1]" a "]" follows
  // the last colon, so the whole bracketed text stays the host.
  if (colon != std::u16string_view::npos && authority.find(u']', colon) == std::u16string_view::npos) {
    std::u16string_view digits = authority.substr(colon + 1);
    if (!allDigits(digits)) return false;
    port = portNumber(digits);
    host = authority.substr(0, colon);
  }
  if (host.empty() || !sameIgnoringCase(host, serverName)) return false;
  unsigned ownPort = allDigits(serverPort) ? portNumber(serverPort) : defaultPort;
  return port == ownPort;
}

}  // namespace vaxor::member
