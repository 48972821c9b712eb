#include "incremental/same_bytes.h"

#include <fstream>
#include <iterator>
#include <string>

namespace vaxor::incremental {
namespace {

constexpr std::string_view kStampStart = "<!--published at ";
constexpr std::string_view kStampEnd = "-->\r\n";

// The bytes after the stamp line (after a leading UTF-8 or UTF-16 mark, when there is one); all
// of `bytes` when it has no stamp.
std::string_view afterStamp(std::string_view bytes) {
  std::size_t start = 0;
  for (std::string_view mark : {"\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"}) {
    if (bytes.starts_with(mark)) {
      start = mark.size();
      break;
    }
  }
  if (bytes.substr(start).starts_with(kStampStart)) {
    const std::size_t end = bytes.find(kStampEnd, start);
    if (end != std::string_view::npos) return bytes.substr(end + kStampEnd.size());
  }
  return bytes;
}

}  // namespace

bool holdsSameBytes(const std::filesystem::path& file, std::span<const std::string_view> pieces) {
  std::error_code error;
  const auto size = std::filesystem::file_size(file, error);
  if (error) return false;
  std::size_t length = 0;
  for (std::string_view piece : pieces) length += piece.size();
  // The stamp has one length, so a file of another size holds other bytes.
  if (size != length) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string old{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::string now;
  now.reserve(length);
  for (std::string_view piece : pieces) now += piece;
  return afterStamp(old) == afterStamp(now);
}

}  // namespace vaxor::incremental
