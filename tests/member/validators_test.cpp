// The validators and text filters of vaxor.MySelf, called by name as pages call them.

#include <gtest/gtest.h>

#include "tests/support/member_site.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

// Takes the arguments by reference so that methods writing back into their argument can be
// observed through args.
Variant call(MemberSite& m, std::u16string_view method, std::vector<Variant>& args) {
  return m.self().invoke(method, CallKind::Method, args);
}

// Copies the argument into a local vector, so any write-back is lost here.
Variant call(MemberSite& m, std::u16string_view method, Variant arg) {
  std::vector<Variant> args{std::move(arg)};
  return call(m, method, args);
}

struct BoolCase {
  const char16_t* method;
  Variant argument;
  bool expected;
};

// Traced contrasts: chkdomain accepts capitals and hyphens but refuses an underscore or a dot.
// isInteger accepts a leading zero but no sign or spaces. isChinese counts full-width punctuation,
// and is false for empty or Null input.
TEST(MemberValidators, AnswerTrueOrFalse) {
  MemberSite m;
  const BoolCase cases[] = {
      {u"chkdomain", u"", false},
      {u"chkdomain", u"My-Blog2", true},
      {u"chkdomain", u"my_blog", false},
      {u"chkdomain", u"my.blog", false},
      {u"chkdomain", u"博客", false},
      {u"chkdomain", Variant(Null{}), false},
      {u"IsValidEmail", u"a.b-c_d@mail.example.cn", true},
      {u"IsValidEmail", u"a@b@example.com", false},
      {u"IsValidEmail", u"someone@example.info", false},
      {u"IsValidEmail", u".someone@example.com", false},
      {u"IsValidEmail", u"some..one@example.com", false},
      {u"IsValidEmail", u"someone@examplecom", false},
      {u"IsValidTel", u"123456", false},
      {u"IsValidTel", u"010-12345678", true},
      {u"IsValidTel", u" 1234567", false},
      {u"IsValidTel", u"12345a7", false},
      {u"IsValidTel", Variant(Null{}), false},
      {u"isInteger", u"0123", true},
      {u"isInteger", Variant(42), true},
      {u"isInteger", u" 12", false},
      {u"isInteger", u"-1", false},
      {u"isInteger", u"   ", false},
      {u"isChinese", u"中文", true},
      {u"isChinese", u"中 文", false},
      {u"isChinese", u"中a", false},
      {u"isChinese", u"，。", true},
      {u"isChinese", u"", false},
      {u"isChinese", Variant(Null{}), false},
  };
  for (const BoolCase& c : cases) {
    Variant result = call(m, c.method, c.argument);
    EXPECT_EQ(rt::CBool(result), c.expected) << u8(c.method) << "(" << u8(c.argument) << ")";
  }
}

TEST(MemberValidators, FirstForbiddenCharacterAndWidth) {
  MemberSite m;
  struct Case {
    Variant text;
    std::u16string forbidden;
  } cases[] = {{u"张三", u""},       {u"a b", u" "},     {u"x<y'", u"<"},  {u"a\\b", u"\\"},
               {u"ab\tc", u"\t"},    {u"p-q", u"-"},     {u"   ", u""},    {Variant(Null{}), u""},
               {u"o'neil", u"'"},    {u"a\"b", u"\""}};
  for (const Case& c : cases) {
    // isValidstring returns the first forbidden character, e.g. "<" for "x<y'". It returns an
    // empty string when there is none, for blank text, and for Null.
    EXPECT_EQ(rt::text(call(m, u"isValidstring", c.text)), c.forbidden) << u8(c.text);
  }
  // strLength counts 1 for ASCII and 2 for CJK and full-width characters: "ab中文" is 1+1+2+2 = 6.
  EXPECT_EQ(rt::CLng(call(m, u"strLength", Variant(u"ab中文"))), 6);
  EXPECT_EQ(rt::CLng(call(m, u"strLength", Variant(u"Ａ"))), 2);
  EXPECT_EQ(rt::CLng(call(m, u"strLength", Variant(Null{}))), 0);
}

TEST(MemberValidators, FiltersWriteTheirResultBack) {
  MemberSite m;
  struct Case {
    const char16_t* method;
    std::u16string in, out;
  } cases[] = {
      {u"Checkstr", u"o'neil''", u"o''neil''''"},
      {u"HTMLEncode", u"<b>it's</b>\r\nline\n\npara", u"&lt;b&gt;its&lt;/b&gt;<BR>line</p><p>para"},
      {u"HTMLEncode", u"", u""},
      {u"HTMLDecode", u"&lt;b&gt;<BR>x</P><P>y</p><p>", u"<b>\nx\n\ny</p><p>"},
      {u"ChkBadWords", u"nothing masked", u"nothing masked"},
  };
  for (const Case& c : cases) {
    std::vector<Variant> args{Variant(c.in)};
    Variant result = call(m, c.method, args);
    EXPECT_EQ(rt::text(result), c.out) << u8(c.method) << "(" << u8(c.in) << ")";
    // Each filter also rewrites the argument it was given.
    EXPECT_EQ(rt::text(args[0]), c.out) << u8(c.method) << " writes back";
  }
  std::vector<Variant> null{Variant(Null{})};
  // Null in gives Null out.
  EXPECT_TRUE(call(m, u"HTMLEncode", null).isNull());

  // The bad-word list is split at |, and each match becomes one star per character. Traced:
  // "说坏话abcd" gives 说, then ** for 坏话, then *** for abc, then d.
  m.page().application().set(u"BadWords", Variant(u"坏话|abc"));
  std::vector<Variant> args{Variant(u"说坏话abcd")};
  EXPECT_EQ(rt::text(call(m, u"HTMLEncode", args)), u"说*****d");
}

TEST(MemberDigest, StandardMd5OfCodePageBytes) {
  MemberSite m;
  struct Case {
    std::u16string text;
    std::u16string full;
  } cases[] = {
      {u"abc", u"900150983cd24fb0d6963f7d28e17f72"},
      {u"", u"d41d8cd98f00b204e9800998ecf8427e"},
      {u"中文", u"bcce109775e8e1972e9f5fcda3e12895"},
      {u"vaxor会员2008", u"6fd0a79ea45d75b4db2fa6b9a807aa19"},
      {u"丂", u"8f061c8efd1919b9f4a041eb7b75d09b"},          // only in GBK: 81 40
      {u"Ａ１", u"6e865d0784597d06c51db6af8cfb5cde"},       // full width: A3 C1 A3 B1
      {u"€", u"20a7f30fb9f8e145422b66b3d4f4da70"},          // one byte in the code page: low byte AC
      {u"Āx", u"409abe90f6136e29fcf6af416950cd6a"},         // not in the code page: low byte 00
      {std::u16string(1000, u'a'), u"cabe45dcc9ae5b66ba86600cca6b8ba8"},
  };
  for (const Case& c : cases) {
    std::vector<Variant> full{Variant(c.text), Variant(32)};
    EXPECT_EQ(rt::text(call(m, u"MD5", full)), c.full) << u8(c.text);
    // Any length but 32 (given as a number or as text) gives the middle 16 hex characters. For
    // "abc" that is 3cd24fb0d6963f7d.
    for (Variant shortForm : {Variant(16), Variant(0), Variant(), Variant(u"16")}) {
      std::vector<Variant> args{Variant(c.text), shortForm};
      EXPECT_EQ(rt::text(call(m, u"MD5", args)), c.full.substr(8, 16)) << u8(c.text);
    }
  }
  std::vector<Variant> text{Variant(u"abc"), Variant(u"32")};
  EXPECT_EQ(rt::text(call(m, u"MD5", text)), u"900150983cd24fb0d6963f7d28e17f72");
}

TEST(MemberDigest, CompatibilityFormDigestsUtf16Bytes) {
  MemberSite m;
  std::vector<Variant> one{Variant(1)};
  // Setting Md5OLD stays on the object, so every later MD5 call on this site digests UTF-16 bytes.
  m.self().invoke(u"Md5OLD", CallKind::PropertyPut, one);
  std::vector<Variant> args{Variant(u"abc"), Variant(32)};
  EXPECT_EQ(rt::text(call(m, u"MD5", args)), u"70350f6027bce3713f6b76473084309b");
}

}  // namespace
}  // namespace vaxor::test
