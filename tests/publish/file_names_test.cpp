/*
 * Tests of the calls that name, make and check the folders and files of published pages, all made
 * through SiteFixture::call. FileNamesTest seeds six classes with different FileNameFormat values
 * and asks Zolf_makefilename for a name at a given time. The tests check which pattern is used:
 * the class's own, the site default for an empty or unknown class, or a built-in form ending in
 * two random digits for a Null one. A class that is no number or a bad date gives an empty name
 * and a report. Zolf_MakeNewsDir and Zolf_CheckDir must refuse anything outside the web root.
 */
#include <gtest/gtest.h>

#include <set>

#include "frame/frame.h"
#include "tests/support/publish_testing.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::SiteFixture;

class FileNamesTest : public ::testing::Test {
 protected:
  FileNamesTest() {
    // Class 6 shows that a capitalised "|Year" is not a placeholder and stays as text, so its name
    // is "|Year-2008".
    site.sql(
        "INSERT INTO ArticleClass (ClassID, ClassName, FileNameFormat) VALUES"
        " (1,'own','html/|year/|month|day'), (2,'null',NULL), (3,'empty',''),"
        " (4,'all','|year|month|day|hour|minute|second'), (5,'fixed','about'),"
        " (6,'case','|Year-|year')");
    // The frame's random source gets a fixed seed of 7 before any test draws a name.
    site.component().frame().random().seed(7);
  }
  // The time goes first and the class second. At the default time, class 1 gives html/2008/0503,
  // with month and day padded to two digits.
  std::u16string fileName(const Variant& classid, const char16_t* time = u"2008-5-3 7:04:09") {
    return rt::text(site.call(u"Zolf_makefilename", {Variant(time), classid}));
  }
  // This is the pattern used when a class's own pattern is empty or the class does not exist.
  void setSiteDefault(std::u16string_view pattern) {
    site.component().frame().config.MakeFileNameFormat = Variant(pattern);
  }
  // The two random digits: 00 to 97, or 99.
  static bool randomDigits(std::u16string_view digits) {
    // "05" and "99" pass; "98", "7" and "5x" fail.
    return digits.size() == 2 && digits != u"98" && digits[0] >= u'0' && digits[0] <= u'9' &&
           digits[1] >= u'0' && digits[1] <= u'9';
  }
  SiteFixture site;
};

TEST_F(FileNamesTest, PatternsOfTheClassThenTheSiteThenTheBuiltInForm) {
  setSiteDefault(u"site/|year|month");
  struct Case {
    Variant classid;
    std::u16string prefix;  // what comes before the random digits, or the whole name
    // When true, only the prefix is compared, because the last two characters vary.
    bool random;
  } cases[] = {
      {Variant(1), u"html/2008/0503", false},
      {Variant(2), u"2008/05/03070409", true},  // Null: the built-in form
      {Variant(3), u"site/200805", false},      // empty: the site's default
      {Variant(0), u"site/200805", false},      // no such class
      {Variant(u"9"), u"site/200805", false},
      {Variant(4), u"20080503070409", true},
      {Variant(5), u"about", false},
      {Variant(6), u"|Year-2008", false},
  };
  for (const auto& c : cases) {
    std::u16string name = fileName(c.classid);
    // Class 4 at 2008-5-3 7:04:09 gives 20080503070409 and two digits, 16 characters in all.
    if (c.random) {
      // An ASSERT here keeps the substr calls below from working on a name of the wrong length.
      ASSERT_EQ(name.size(), c.prefix.size() + 2) << test::u8(name);
      EXPECT_EQ(name.substr(0, c.prefix.size()), c.prefix);
      EXPECT_TRUE(randomDigits(name.substr(c.prefix.size()))) << test::u8(name);
    } else {
      EXPECT_EQ(name, c.prefix) << test::u8(c.classid);
    }
  }
  // With the site default empty, even an unknown class falls back to the built-in form. At
  // 23:59:58 only the first 16 characters can be compared.
  setSiteDefault(u"");
  std::u16string builtIn = fileName(Variant(0), u"2008-12-31 23:59:58");
  EXPECT_EQ(builtIn.substr(0, 16), u"2008/12/31235958");
  EXPECT_EQ(site.takeResponse(), u"");
}

// All 400 names share the 14-character time part, so only the digits from position 14 differ.
TEST_F(FileNamesTest, NamesWithinOneSecondDifferOnlyByTheirRandomDigits) {
  std::set<std::u16string> digits;
  for (int i = 0; i < 400; ++i) {
    std::u16string name = fileName(Variant(4));
    ASSERT_TRUE(randomDigits(name.substr(14))) << test::u8(name);
    digits.insert(name.substr(14));
  }
  // More than 80 of the 99 possible pairs must turn up, so the digits cannot be stuck on a few
  // values.
  EXPECT_GT(digits.size(), 80u);
}

TEST_F(FileNamesTest, AClassThatIsNoNumberOrABadDateIsReportedWithAnEmptyName) {
  for (auto [id, time] : {std::pair{u"1 or 1=1", u"2008-5-3"}, std::pair{u"1", u"not a date"}}) {
    EXPECT_TRUE(site.call(u"Zolf_makefilename", {Variant(time), Variant(id)}).isEmpty());
    EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolf_makefilename"));
  }
}

// The path is a full disk path. Only the first call, which makes www/news, succeeds without a
// report.
TEST(MakeNewsDir, CreatesOneFolderBelowTheWebRootOnly) {
  SiteFixture site;
  std::u16string root = fromUtf8(site.webRoot().string());
  EXPECT_TRUE(site.call(u"Zolf_MakeNewsDir", {Variant(root + u"/news")}).boolean());
  EXPECT_TRUE(std::filesystem::is_directory(site.webRoot() / "news"));
  EXPECT_EQ(site.takeResponse(), u"");
  for (auto bad : {root + u"/news",            // exists
                   root + u"/a/b",             // parent missing
                   root,                       // the web root itself
                   root + u"/../outside",      // leaves the web root
                   std::u16string(u"/news2"),  // a disk path elsewhere
                   std::u16string(u"news3")}) {
    EXPECT_TRUE(site.call(u"Zolf_MakeNewsDir", {Variant(bad)}).isEmpty()) << test::u8(bad);
    EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolf_makenewsdir"));
  }
  EXPECT_FALSE(std::filesystem::exists(site.folder() / "outside"));
}

// The argument is relative to the web root, and a successful check writes the full disk path back
// into it.
TEST(CheckDir, TestsAFolderBelowThePageFolderAndGivesItsPath) {
  SiteFixture site;
  std::filesystem::create_directories(site.webRoot() / "upload");
  std::vector<Variant> args{Variant(u"upload")};
  EXPECT_TRUE(site.call(u"Zolf_CheckDir", args).boolean());
  EXPECT_EQ(args[0].str(), fromUtf8(site.webRoot().string()) + u"/upload");
  EXPECT_FALSE(site.call(u"Zolf_CheckDir", {Variant(u"missing")}).boolean());
  site.dir().write("www/file.txt", "x");
  // A missing folder and a plain file both give false rather than Empty; only a path that climbs
  // out is reported.
  EXPECT_FALSE(site.call(u"Zolf_CheckDir", {Variant(u"file.txt")}).boolean());
  EXPECT_TRUE(site.call(u"Zolf_CheckDir", {Variant(u"../www")}).isEmpty());
  EXPECT_TRUE(test::reportedUnder(site.takeResponse(), u"zolcode.zolf_checkdir"));
}

}  // namespace
}  // namespace vaxor
