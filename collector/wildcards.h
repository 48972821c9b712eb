#pragma once
// Wildcard markers: a marker text with a wildcard word in it ("<div><get_src>", "<b>[******]</b>")
// stands for every piece of a page between the part before the word (the begin key) and the part
// after it (the end key). Keys are found ignoring letter case; a piece that holds the begin key
// again is cut after its last one, so that the innermost opening wins.
//
// Both operations are one left-to-right pass over the text: what has been collected or put in
// is never searched again, keys that are both empty find nothing, and so no input makes them
// loop or grow without end.

#include <string>
#include <string_view>

namespace vaxor::collector {

// Every piece of `incdata` (CR LF pairs removed from it and from the markers) wrapped in the
// text after the wildcard word of each marker, joined without separators. ScriptError 5 when a
// marker lacks the word.
std::u16string getincdata(std::u16string_view databegin, std::u16string_view dataend,
                          std::u16string_view incdata, std::u16string_view incword);

// Every block of `incdata` from the begin key through the end key of `dataold` (split at its
// first `incword`, the end key ending at a second one) replaced by `datanew`, where the block's
// text equals begin key + piece + end key with exact letter case; a block that differs in case
// from the keys is found but stays. ScriptError 9 when `dataold` lacks the word.
std::u16string replaceincdata(std::u16string_view dataold, std::u16string_view datanew,
                              std::u16string_view incdata, std::u16string_view incword);

}  // namespace vaxor::collector
