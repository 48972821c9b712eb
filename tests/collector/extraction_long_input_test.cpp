// Ten megabytes of markers that never close, or that nest deeply, and keys that are empty: every
// primitive comes back, with the result its rules give.

#include <gtest/gtest.h>

#include "collector/fetched_text.h"
#include "collector/markers.h"
#include "collector/wildcards.h"

namespace vaxor::collector {
namespace {

// Every long input is grown to 10 * 1024 * 1024 = 10485760 UTF-16 code units.
constexpr std::size_t kSize = 10 * 1024 * 1024;

// Whole copies of piece are appended until the length reaches at least size, so the result can be
// up to piece.size() - 1 units longer than size. The reserve covers that overshoot. With "<div>"
// (5 units) the size divides evenly: exactly 2097152 copies.
std::u16string repeated(std::u16string_view piece, std::size_t size = kSize) {
  std::u16string out;
  out.reserve(size + piece.size());
  while (out.size() < size) out += piece;
  return out;
}

TEST(LongInput, UnterminatedMarkers) {
  const std::u16string open = repeated(u"<div>");
  EXPECT_EQ(getincdata(u"<div><get_src>", u"</div><get_src>", open, u"<get_src>"), u"");
  EXPECT_EQ(replaceincdata(u"<div>[******]</div>", u"", open, u"[******]"), open);
  EXPECT_EQ(guideListRange(open, u"<div>", u"</div>"), kNothingFound);
  EXPECT_EQ(guideFilter(open, u"<div>", u"</div>"), kNothingFound);
  EXPECT_EQ(removeBlock(u"<div>", u"</div>", open), open);
  const std::u16string almostMarkers = repeated(u"[vaxor<vbCr>vaxor");
  EXPECT_EQ(filtrate(almostMarkers), almostMarkers);
}

TEST(LongInput, DeeplyNestedMarkers) {
  // Each half targets 5242880 units. That is exactly 1048576 "<div>" tags, but 5242880 / 6 is not
  // whole, so the closing half rounds up to 873814 "</div>" tags (5242884 units).
  const std::u16string nested = repeated(u"<div>", kSize / 2) + u"x" + repeated(u"</div>", kSize / 2);
  EXPECT_EQ(getincdata(u"<div><get_src>", u"</div><get_src>", nested, u"<get_src>"), u"x");
  const std::u16string replaced = replaceincdata(u"<div>[******]</div>", u"", nested, u"[******]");
  // A drop of exactly 12 units matches removing one "<div>x</div>" (5 + 1 + 6 units).
  EXPECT_EQ(replaced.size(), nested.size() - 12);
  const std::u16string many = repeated(u"<b>1</b>");
  EXPECT_EQ(replaceincdata(u"<b>[******]</b>", u"", many, u"[******]"), u"");
  // Each 8-unit "<b>1</b>" leaves 3 units, so the expected length is 10485760 / 8 * 3 = 3932160.
  EXPECT_EQ(guideFilter(many, u"<b>", u"</b>").size(), many.size() / 8 * 3);
}

TEST(LongInput, EmptyKeys) {
  const std::u16string text = repeated(u"ab");
  EXPECT_EQ(getincdata(u"<get_src>", u"<get_src>", text, u"<get_src>"), u"");
  EXPECT_EQ(getincdata(u"a<get_src>", u"<get_src>", text, u"<get_src>"), u"");
  EXPECT_EQ(getincdata(u"<get_src>", u"b<get_src>", text, u"<get_src>"), repeated(u"a", kSize / 2));
  EXPECT_EQ(replaceincdata(u"[******]", u"x", text, u"[******]"), text);
  // text holds 5242880 "ab" pairs. Turning each "a" into "aa" gives 3 units per pair, or 15728640
  // in all.
  EXPECT_EQ(replaceincdata(u"a[******]", u"aa", text, u"[******]").size(), kSize / 2 * 3);
  EXPECT_EQ(replaceincdata(u"[******]b", u"", text, u"[******]"), u"");
}

}  // namespace
}  // namespace vaxor::collector
