#include "host/ftp/listing.h"

#include <algorithm>
#include <array>

namespace vaxor::ftp {
namespace {

struct Token {
  std::string_view text;
  std::size_t end;  // offset just past the token in its line
};

std::vector<Token> tokenize(std::string_view line, std::size_t at_most) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (tokens.size() < at_most) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    if (i >= line.size()) break;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    tokens.push_back({line.substr(start, i - start), i});
  }
  return tokens;
}

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int64_t sizeOf(std::string_view digits) {
  if (!allDigits(digits) || digits.size() > 18) return -1;
  int64_t n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

bool isMonth(std::string_view s) {
  static constexpr std::array<std::string_view, 12> months = {
      "jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"};
  if (s.size() != 3) return false;
  std::string lower;
  for (char c : s) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
  return std::find(months.begin(), months.end(), lower) != months.end();
}

bool isTimeOrYear(std::string_view s) {
  if (s.size() == 4 && allDigits(s)) return true;
  std::size_t colon = s.find(':');
  return colon != std::string_view::npos && allDigits(s.substr(0, colon)) &&
         allDigits(s.substr(colon + 1));
}

// "drwxr-xr-x 2 owner group 4096 Dec 12 10:00 name" (owner or group may be missing). The name is
// everything after the single blank that follows the time or year, so names may hold blanks.
std::optional<ListEntry> parseUnixLine(std::string_view line) {
  std::vector<Token> tokens = tokenize(line, 9);
  for (std::size_t m = 2; m + 2 < tokens.size(); ++m) {
    if (!isMonth(tokens[m].text) || !allDigits(tokens[m + 1].text) ||
        !isTimeOrYear(tokens[m + 2].text)) {
      continue;
    }
    std::size_t start = tokens[m + 2].end + 1;
    if (start > line.size()) return std::nullopt;
    bool directory = line[0] == 'd';
    ListEntry entry{std::string(line.substr(start)), directory,
                    directory ? -1 : sizeOf(tokens[m - 1].text)};
    if (line[0] == 'l') {
      std::size_t arrow = entry.name.find(" -> ");
      if (arrow != std::string::npos) entry.name.resize(arrow);
    }
    if (entry.name.empty()) return std::nullopt;
    return entry;
  }
  return std::nullopt;
}

// "12-31-08  10:00AM       <DIR>          name" or "... 1234 name".
std::optional<ListEntry> parseWindowsLine(std::string_view line) {
  std::vector<Token> tokens = tokenize(line, 3);
  if (tokens.size() < 3 || tokens[0].text.find_first_of("-/.") == std::string_view::npos) {
    return std::nullopt;
  }
  std::size_t start = tokens[2].end;
  while (start < line.size() && line[start] == ' ') ++start;
  if (start >= line.size()) return std::nullopt;
  bool directory = tokens[2].text == "<DIR>";
  if (!directory && !allDigits(tokens[2].text)) return std::nullopt;
  return ListEntry{std::string(line.substr(start)), directory,
                   directory ? -1 : sizeOf(tokens[2].text)};
}

}  // namespace

std::optional<ListEntry> parseListLine(std::string_view line) {
  if (line.empty()) return std::nullopt;
  if (std::string_view("-dlbcps").find(line[0]) != std::string_view::npos) {
    return parseUnixLine(line);
  }
  if (line[0] >= '0' && line[0] <= '9') return parseWindowsLine(line);
  return std::nullopt;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::vector<ListEntry> parseListing(std::string_view listing) {
  std::vector<ListEntry> entries;
  for (const std::string& line : splitLines(listing)) {
    if (auto entry = parseListLine(line)) entries.push_back(std::move(*entry));
  }
  return entries;
}

}  // namespace vaxor::ftp
