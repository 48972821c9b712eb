/*
 * Checks the text conversions: UTF-8 to and from UTF-16, per-character display widths, encoding
 * and decoding under named charsets, and URL encoding. A character's width is 2 when code page 936
 * stores it in two bytes and 1 otherwise, and one test confirms this against iconv for every
 * character of the basic plane. By default, characters a charset cannot hold become decimal
 * character references. A caller can ask for a question mark or a ScriptError instead.
 */
#include "host/encoding.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include "host/script_error.h"

namespace vaxor {
namespace {

TEST(Encoding, Utf8RoundTripsIncludingSurrogatePairs) {
  std::u16string text = u"a中€\U0001F600z";
  EXPECT_EQ(toUtf8(text), "a中€\U0001F600z");
  EXPECT_EQ(fromUtf8(toUtf8(text)), text);
  // An invalid byte decodes to U+FFFD and decoding goes on with the next byte.
  EXPECT_EQ(fromUtf8("\xFF" "a"), u"\uFFFDa");
}

TEST(Encoding, DisplayWidthsFollowCodePage936) {
  struct Case {
    char16_t c;
    int width;
  } cases[] = {{u'a', 1}, {u' ', 1}, {u'中', 2}, {u'·', 2}, {u'—', 2},
               {u'們', 2}, {u'€', 1}, {u'\u00E9', 2}, {u'\u0E01', 1}, {u'，', 2}, {u'\uFFFF', 1}};
  // On failure the code point is printed as a number.
  for (const auto& c : cases) EXPECT_EQ(charWidth(c.c), c.width) << int(c.c);
  // Two wide characters and two narrow ones give 2 + 2 + 1 + 1 = 6.
  EXPECT_EQ(textWidth(u"中文ab"), 6);
  EXPECT_EQ(textWidth(u""), 0);
}

// The table must agree with the C library's code page 936 converter for every character.
TEST(Encoding, WidthTableAgreesWithIconvForTheWholeBasicPlane) {
  iconv_t cd = iconv_open("CP936", "UTF-16LE");
  // iconv_open reports failure as (iconv_t)-1.
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  int mismatches = 0;
  for (uint32_t c = 0; c < 0x10000; ++c) {
    // Lone surrogate halves are skipped because they are not characters by themselves.
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    // UTF-16LE puts the low byte first.
    char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    char out[8];
    char* ip = in;
    char* op = out;
    std::size_t il = 2, ol = sizeof out;
    // Resetting the converter keeps a failed character from changing the state used for the next
    // one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    // Width 2 only when conversion succeeded and produced exactly two bytes; a failure or a
    // one-byte result counts as width 1.
    int expected = (r != static_cast<std::size_t>(-1) && sizeof out - ol == 2) ? 2 : 1;
    if (charWidth(static_cast<char16_t>(c)) != expected) ++mismatches;
  }
  iconv_close(cd);
  EXPECT_EQ(mismatches, 0);
}

TEST(Encoding, Cp936EncodesAndDecodes) {
  EXPECT_EQ(encodeText(u"啊A€", "GB2312"), "\xB0\xA1" "A\x80");
  // Charset names match without letter case, and the GB2312 and gbk labels share one table in
  // these expectations.
  EXPECT_EQ(decodeText("\xB0\xA1" "A\x80", "gbk"), u"啊A€");
  EXPECT_EQ(encodeText(u"們", "gb2312"), "\x82\x83");
}

TEST(Encoding, UnencodableCharactersBecomeReferencesNotQuestionMarks) {
  // U+0E01 has no code page 936 form, so it becomes its decimal code point, 0x0E01 = 3585.
  EXPECT_EQ(encodeText(u"a\u0E01b", "gb2312"), "a&#3585;b");
  // A surrogate pair becomes one reference to the whole code point, 0x1F600 = 128512, not two.
  EXPECT_EQ(encodeText(u"\U0001F600", "gb2312"), "&#128512;");
  EXPECT_EQ(encodeText(u"x\u0E01", "big5"), "x&#3585;");
  EXPECT_EQ(encodeText(u"\u0E01", "gb2312", Unencodable::QuestionMark), "?");
  EXPECT_THROW(encodeText(u"\u0E01", "gb2312", Unencodable::Fail), ScriptError);
}

TEST(Encoding, OtherCharsetsGoThroughIconv) {
  std::u16string text = u"中文測試";
  for (const char* cs : {"utf-8", "unicode", "gb18030", "big5"}) {
    EXPECT_EQ(decodeText(encodeText(text, cs), cs), text) << cs;
  }
  // An undecodable byte does not stop the leading 'a' from coming through.
  EXPECT_EQ(decodeText("a\xFF" "b", "big5").front(), u'a');
}

TEST(Encoding, UnknownCharsetIsAClearError) {
  try {
    encodeText(u"a", "klingon");
    // Reached only if encodeText returns instead of throwing.
    FAIL();
  } catch (const ScriptError& e) {
    EXPECT_EQ(e.number(), err::InvalidCall);
    EXPECT_NE(e.description().find(u"klingon"), std::u16string::npos);
  }
  EXPECT_FALSE(isKnownCharset("klingon"));
  EXPECT_TRUE(isKnownCharset("GB2312"));
}

TEST(Encoding, UrlEncodeUsesCodePage936Bytes) {
  // "中" becomes its two code page 936 bytes, the space becomes "+", and "/" is escaped.
  EXPECT_EQ(urlEncode(u"中 a/b"), u"%D6%D0+a%2Fb");
  // Only ASCII letters and digits pass; even "-_.~" are escaped.
  EXPECT_EQ(urlEncode(u"Az09-_.~"), u"Az09%2D%5F%2E%7E");
}

}  // namespace
}  // namespace vaxor
