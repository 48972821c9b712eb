/*
 * BlockScanner lower-cases the text and both keys, and find returns the next block: the begin key,
 * then the end key searched after it, narrowed to the last begin key inside. getincdata splits
 * each marker at the wildcard word and collects the pieces from the original-case data, each
 * wrapped in the marker suffixes. replaceincdata takes both keys from one marker and swaps only
 * the blocks whose text matches the keys in exact case.
 */
#include "collector/wildcards.h"

#include "host/runtime.h"
#include "host/runtime/text_compare.h"
#include "host/script_error.h"

#include <vector>

namespace vaxor::collector {
namespace {

constexpr auto npos = std::u16string_view::npos;

std::u16string lowered(std::u16string_view s) {
  std::u16string out(s);
  // Lowering one code unit at a time keeps the length, so offsets found in the copy hold in the
  // original text.
  for (char16_t& c : out) c = rt::lowerUnit(c);
  return out;
}

std::u16string withoutCrLf(std::u16string_view s) { return rt::Replace(s, u"\r\n", u""); }

// One block: the piece lies between `pieceStart` and `endKeyAt`; the block (as the keys would
// write it) starts at `blockStart` and ends after the end key at `next`.
struct Block {
  std::size_t blockStart, pieceStart, endKeyAt, next;
};

// Blocks of a text, searched in a lower-cased copy so that each search is a plain scan.
class BlockScanner {
 public:
  BlockScanner(std::u16string_view text, std::u16string_view beginKey, std::u16string_view endKey)
      : text_(lowered(text)), begin_(lowered(beginKey)), end_(lowered(endKey)) {}

  // The first block at or after `from`, or false.
  bool find(std::size_t from, Block& block) const {
    // Two empty keys would match at the same place without end, so they find nothing.
    if (begin_.empty() && end_.empty()) return false;
    const std::u16string_view text = text_;
    const std::size_t b = text.find(begin_, from);
    if (b == npos) return false;
    const std::size_t pieceFrom = b + begin_.size();
    const std::size_t e = text.find(end_, pieceFrom);
    if (e == npos) return false;
    block.blockStart = b;
    block.pieceStart = pieceFrom;
    if (!begin_.empty()) {
      // In "<b>x<b>y</b>" with keys "<b>" and "</b>" the first match gives "x<b>y"; its last "<b>"
      // moves blockStart to 4 and pieceStart to 7, so the piece is "y".
      const std::size_t inner = text.substr(pieceFrom, e - pieceFrom).rfind(begin_);
      if (inner != npos) {
        block.blockStart = pieceFrom + inner;
        block.pieceStart = block.blockStart + begin_.size();
      }
    }
    block.endKeyAt = e;
    // With an empty end key, `next` equals pieceStart, which still lies past the non-empty begin
    // key, so every search moves forward.
    block.next = e + end_.size();
    return true;
  }

 private:
  std::u16string text_, begin_, end_;
};

// Splits a marker at its first wildcard word, letter case ignored; false without one.
bool splitAtWord(std::u16string_view marker, std::u16string_view word, std::u16string_view& before,
                 std::u16string_view& after) {
  // InStr counts from 1: in "<div><get_src>" the word "<get_src>" is at 6, giving before "<div>"
  // and after "".
  const int32_t at = rt::InStr(1, marker, word, true);
  if (at == 0) return false;
  before = marker.substr(0, at - 1);
  after = marker.substr(at - 1 + word.size());
  return true;
}

}  // namespace

std::u16string getincdata(std::u16string_view databegin, std::u16string_view dataend,
                          std::u16string_view incdata, std::u16string_view incword) {
  const std::u16string begin = withoutCrLf(databegin);
  const std::u16string end = withoutCrLf(dataend);
  const std::u16string data = withoutCrLf(incdata);
  std::u16string_view beginKey, beginSuffix, endKey, endSuffix;
  if (!splitAtWord(begin, incword, beginKey, beginSuffix) ||
      !splitAtWord(end, incword, endKey, endSuffix)) {
    throw ScriptError(err::InvalidCall);
  }
  const BlockScanner scanner(data, beginKey, endKey);
  std::u16string out;
  Block block;
  for (std::size_t from = 0; scanner.find(from, block); from = block.next) {
    out.append(beginSuffix);
    // Offsets come from the lowered copy, but the piece is cut from `data`, so its letter case is
    // kept.
    out.append(std::u16string_view(data).substr(block.pieceStart, block.endKeyAt - block.pieceStart));
    out.append(endSuffix);
  }
  return out;
}

std::u16string replaceincdata(std::u16string_view dataold, std::u16string_view datanew,
                              std::u16string_view incdata, std::u16string_view incword) {
  // Split cuts at every wildcard word; only the first two parts are used, so for "<b>[w]</b>" the
  // keys are "<b>" and "</b>".
  const std::vector<std::u16string> parts = rt::Split(dataold, incword);
  if (parts.size() < 2) throw ScriptError(err::SubscriptOutOfRange);
  const std::u16string_view beginKey = parts[0];
  const std::u16string_view endKey = parts[1];
  const BlockScanner scanner(incdata, beginKey, endKey);
  std::u16string out;
  out.reserve(incdata.size());
  std::size_t copied = 0;
  Block block;
  for (std::size_t from = 0; scanner.find(from, block); from = block.next) {
    const std::size_t pieceLength = block.endKeyAt - block.pieceStart;
    const std::u16string_view found = incdata.substr(block.blockStart, block.next - block.blockStart);
    // `found` is begin key + piece + end key as the text spells them; only a case-exact match of
    // both keys is replaced.
    const bool exact = found.substr(0, beginKey.size()) == beginKey &&
                       found.substr(beginKey.size() + pieceLength) == endKey;
    if (exact) {
      // Skipped, non-exact blocks are not lost: `copied` stays put, so they go out with this
      // append or the final one.
      out.append(incdata.substr(copied, block.blockStart - copied));
      out.append(datanew);
      copied = block.next;
    }
  }
  out.append(incdata.substr(copied));
  return out;
}

}  // namespace vaxor::collector
