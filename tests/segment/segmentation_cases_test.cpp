// Segmentation on the small fixture dictionary: the cases of forward maximum matching, the
// normalisation of runs, keys, new words and the stop characters.

#include <gtest/gtest.h>

#include "tests/segment/split_word_fixture.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

struct Case {
  std::u16string_view input;
  std::u16string_view expected;
};

class SplitWordCases : public SplitWordFixture {
 protected:
  // Calls `method` with each input (and `more` arguments after it) and compares the results.
  template <std::size_t N>
  void expectCases(std::u16string_view method, const Case (&cases)[N],
                   std::vector<Variant> more = {}) {
    for (const Case& c : cases) {
      std::vector<Variant> args{Variant(c.input)};
      args.insert(args.end(), more.begin(), more.end());
      EXPECT_EQ(u8(call(method, args)), u8(c.expected)) << u8(method) << " " << u8(c.input);
    }
  }
};

TEST_F(SplitWordCases, SplitEngineTakesTheLongestWordUnderTheKeyOfTheFirstTwoCharacters) {
  const Case cases[] = {
      {u"中国人民", u" 中国人 民"},       // longest word, one-character rest as it stands
      {u"中国人民中国", u" 中国人  民  中国 "},  // crossing ambiguity left as matching leaves it
      {u"中文", u"中文"},                 // key zw known, no word: joined, no space
      {u"电脑", u" 电 脑"},               // key dn unknown: one by one
      {u"甲乙", u"甲乙"},                 // no reading: as it stands
      {u"中甲", u"中甲"},
      {u"中", u"中"},
      {u"", u""},
      // A character without a reading no longer stops cutting the rest of the run.
      {u"甲中国人", u"甲 中国人 "},
      {u"中甲国中国人", u"中甲 国  中国人 "},
      {u"《红楼梦》", u"《红楼梦》"},   // a book title stays whole: 《 has no reading
  };
  expectCases(u"SplitEngine", cases, {Variant(0)});
}

TEST_F(SplitWordCases, SplitEngineLeavesTheUncutRestInTheCallersVariable) {
  std::vector<Variant> args{Variant(u"中国人民"), Variant(0)};
  call(u"SplitEngine", args);
  EXPECT_EQ(u8(args[0]), "民");
  std::vector<Variant> shorter{Variant(u"中国人民"), Variant(10)};  // below 10 bytes
  EXPECT_EQ(u8(call(u"SplitEngine", shorter)), "中国人民");
  EXPECT_EQ(u8(shorter[0]), "中国人民");
}

TEST_F(SplitWordCases, SplitMMCleansNormalisesCutsAndDropsStopCharacters) {
  const Case cases[] = {
      {u"中国人民", u" 中国人 民"},
      {u"  <b>中国人民</b>  ", u" 中国人 民"},
      {u"我的 书", u" 我 书"},           // a segment that ends in a stop character loses it
      {u"我的书本", u" 我 书本 "},
      {u"的 书", u" 书"},
      {u"现在 书", u" 现在 书"},          // ... unless the segment is a dictionary word
      {u"ABC中国,test 2008", u" ABC 中国 test 2008"},
      {u"中国2008人民", u" 中国 2008 人民 "},
      {u"《红楼梦》读后", u" 《红楼梦》 读 后"},
      {u"中", u"中"},                    // two bytes: not above the shortest length
      {u",,,", u""},                    // nothing but separators
      {u"<<", u" &lt &lt "},  // a stray "<" is escaped before the runs are made
  };
  expectCases(u"SplitMM", cases, {Variant(0)});
}

TEST_F(SplitWordCases, SplitMMLeavesTheCleanedTextInTheCallersVariable) {
  std::vector<Variant> args{Variant(u"  <p>中国</p>人民 "), Variant(0)};
  call(u"SplitMM", args);
  EXPECT_EQ(u8(args[0]), "中国人民");
}

TEST_F(SplitWordCases, LongRunsAreCutInPartsOf250Characters) {
  // 中国 straddles the first cut (characters 250 and 251) and is cut with it.
  std::u16string text(249, u'民');
  text += u"中国";
  text += std::u16string(349, u'民');
  std::vector<Variant> args{Variant(text), Variant(0)};
  const std::u16string out = rt::text(call(u"SplitMM", args));
  EXPECT_EQ(out.find(u"中国"), std::u16string::npos);
  std::u16string whole(u"民中国民");
  std::vector<Variant> uncut{Variant(whole), Variant(0)};
  EXPECT_EQ(u8(call(u"SplitMM", uncut)), " 民 中国 民");
}

TEST_F(SplitWordCases, TrimSymbolSortsCharactersByTheirCodePageClass) {
  const Case cases[] = {
      {u"ABC中文,test", u"ABC 中文 test"},
      {u"《红楼梦》读后", u" 《红楼梦》 读后"},
      {u"中\u4E02文", u"中 文"},          // GBK-only character: a symbol
      {u"中ＡＢ１文", u"中 文"},          // full-width letters and digits: symbols
      {u"中\uF92C文", u"中文"},           // code 0xFD9C, beyond the Chinese rows: dropped
      {u"中한文", u"中 文"},              // not in the code page: reads as "?"
      {u"a_b@c.d/e", u"a b@c.d/e"},
      {u"中a", u"中 a"},
      {u"a, ,b", u"a b"},
  };
  expectCases(u"TrimSymbol", cases);
  std::vector<Variant> blank{Variant(u"   ")};
  EXPECT_TRUE(call(u"TrimSymbol", blank).isEmpty());
  std::vector<Variant> padded{Variant(u" 中文 ")};
  call(u"TrimSymbol", padded);
  EXPECT_EQ(u8(padded[0]), "中文");
}

TEST_F(SplitWordCases, GetPhoneticizeTakesTheInitialsOfTheCharactersThatHaveReadings) {
  const Case cases[] = {
      {u"中国人", u"zg"}, {u"中", u"z"}, {u"甲中", u"z"}, {u"中甲", u"z"},
      {u"甲乙", u""},     {u"", u""},
  };
  expectCases(u"GetPhoneticize", cases);
}

TEST_F(SplitWordCases, FindNewWordReportsWordsTheirKeyLacks) {
  EXPECT_EQ(u8(call(u"FindNewWord", {Variant(u" 中国 电脑 2008"), Variant(0)})), " 电脑");
  // Single characters, numbers, words whose second character has no reading and known words
  // are never reported; a key without words reports the word.
  EXPECT_EQ(u8(call(u"FindNewWord",
                    {Variant(u"中 1.5 &H10 中甲 中国人 我的 现在 甲中"), Variant(0)})),
            " 我的 甲中");
}

TEST_F(SplitWordCases, WithoutInitNothingHasAKey) {
  auto fresh = std::dynamic_pointer_cast<segment::SplitWord>(
      site_.page().createObject(u"vaxor.SplitWord"));
  std::vector<Variant> args{Variant(u"中国人民"), Variant(0)};
  EXPECT_EQ(u8(fresh->invoke(u"SplitEngine", CallKind::Method, args)), "中国人民");
}

TEST_F(SplitWordCases, NegativeShortestLengthIsRefused) {
  std::vector<Variant> args{Variant(u"中国"), Variant(-1)};
  try {
    call(u"SplitMM", args);
    FAIL() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), err::InvalidCall);
  }
}

}  // namespace
}  // namespace vaxor::test
