#pragma once
// Forward maximum matching against the dictionaries: at each position the longest word of at
// most seven characters filed under the key of the next two characters. The texts these give
// (a leading space, words apart by single spaces) are stored as search text, so their spacing
// is part of what they mean.

#include <optional>
#include <string>
#include <string_view>

#include "segment/dictionaries.h"

namespace vaxor::segment {

// The text as runs apart by spaces: ASCII word characters and Chinese characters kept, every
// other single-byte character and symbol turned into a space, book-title brackets kept with a
// space outside each, a space wherever single-byte and Chinese text meet. nullopt for a text
// that is empty once trimmed. `text` is trimmed already.
std::optional<std::u16string> normalizeRuns(std::u16string_view text);

// One run of Chinese text cut into words. `minLength` is at least 1 (callers turn 0 into 2).
// `stoppedAt`, when given, receives the text that was left as it stood when cutting stopped.
std::u16string splitRun(const Dictionaries& dictionaries, std::u16string_view text,
                        std::size_t minLength, std::u16string* stoppedAt = nullptr);

// The whole segmentation: `text` is trimmed, and when it is longer than `minLength` bytes (two
// per character) its tags are removed (the "ALL" filter that also escapes a stray "<"), leaving
// `text` trimmed and cleaned; then its runs are normalised and cut, stop characters dropped from
// the ends of segments and spaces collapsed. A short text is its own result.
std::u16string segmentText(const Dictionaries& dictionaries, std::u16string& text,
                           std::size_t minLength);

// The pieces of a segmented text (two characters or more, not numbers) whose second character
// has a reading and which their key lacks, each preceded by a space.
std::u16string findNewWords(const Dictionaries& dictionaries, std::u16string_view segmented);

}  // namespace vaxor::segment
