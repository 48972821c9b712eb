/*
 * Streams bytes into one XXH3 128-bit state held behind a pointer, so callers add pieces in order
 * and may read the digest at any point. fileHash feeds a whole file through the same state in 64
 * KiB blocks.
 */
#include "host/content_hash.h"

#include <xxhash.h>

#include <cstdio>
#include <fstream>

#include "host/script_error.h"

namespace vaxor {

// Created and reset to the 128-bit seedless start with each ContentHash, and freed once with it,
// since copying is deleted.
struct ContentHash::State {
  XXH3_state_t* xxh = XXH3_createState();
  State() { XXH3_128bits_reset(xxh); }
  ~State() { XXH3_freeState(xxh); }
};

ContentHash::ContentHash() : state_(std::make_unique<State>()) {}
ContentHash::~ContentHash() = default;

ContentHash& ContentHash::add(std::string_view bytes) {
  XXH3_128bits_update(state_->xxh, bytes.data(), bytes.size());
  return *this;
}

ContentHash& ContentHash::add(std::u16string_view text) {
  // The code units are hashed as they sit in memory, two bytes each, so the digest follows the
  // machine's byte order.
  XXH3_128bits_update(state_->xxh, text.data(), text.size() * sizeof(char16_t));
  return *this;
}

ContentHash& ContentHash::add(int64_t number) {
  XXH3_128bits_update(state_->xxh, &number, sizeof number);
  return *this;
}

ContentHash& ContentHash::addField(std::string_view bytes) {
  return add(static_cast<int64_t>(bytes.size())).add(bytes);
}

ContentHash& ContentHash::addField(std::u16string_view text) {
  return add(static_cast<int64_t>(text.size())).add(text);
}

std::string ContentHash::hex() const {
  // Taking the digest leaves the state untouched, so more pieces may be added afterwards.
  const XXH128_hash_t digest = XXH3_128bits_digest(state_->xxh);
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(digest.high64),
                static_cast<unsigned long long>(digest.low64));
  return text;
}

std::string fileHash(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScriptError(err::FileNotFound, u"File not found");
  ContentHash hash;
  char buffer[1 << 16];
  // The loop runs once more for a short last block: read fails at end of file, but gcount still
  // holds what it got. For example, 70000 bytes are hashed as 65536 and then 4464.
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    hash.add(std::string_view(buffer, static_cast<std::size_t>(in.gcount())));
  }
  return hash.hex();
}

}  // namespace vaxor
