#pragma once
// Reading the lines of a LIST answer. Servers print directories the way `ls -l` does or the way
// Windows servers do; both forms are understood, anything else (a "total" line) is skipped.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor::ftp {

struct ListEntry {
  std::string name;  // bytes as the server sent them
  bool directory = false;
  int64_t size = -1;  // a file's bytes as the listing gives them; -1 for a folder or none given
};

std::optional<ListEntry> parseListLine(std::string_view line);
// Every entry of a LIST answer, in the server's order.
std::vector<ListEntry> parseListing(std::string_view listing);
// The lines of an NLST answer, line ends removed, empty lines skipped.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace vaxor::ftp
