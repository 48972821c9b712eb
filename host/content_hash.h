#pragma once
// A 128-bit digest of bytes (XXH3), for telling whether content changed: what a page was built
// from, what a file holds, what a server holds. Not for secrets.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vaxor {

class ContentHash {
 public:
  ContentHash();
  ~ContentHash();
  ContentHash(const ContentHash&) = delete;
  ContentHash& operator=(const ContentHash&) = delete;

  ContentHash& add(std::string_view bytes);
  ContentHash& add(std::u16string_view text);
  // A number, as its 8 bytes.
  ContentHash& add(int64_t number);
  // A piece whose end the next piece cannot blur: its length first.
  ContentHash& addField(std::string_view bytes);
  ContentHash& addField(std::u16string_view text);
  // 32 lower-case hexadecimal digits.
  std::string hex() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The digest of a file's bytes; ScriptError 53 when it cannot be read.
std::string fileHash(const std::filesystem::path& file);

}  // namespace vaxor
