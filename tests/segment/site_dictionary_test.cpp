// The dictionary of a real new site: what vaxor init fills in, the shared cache of loaded
// dictionaries, a page that segments through vaxor call and the vaxor segment command.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "host/encoding.h"
#include "segment/lexicon_cache.h"
#include "tests/segment/split_word_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

using nlohmann::json;

// The demo title is segmented both by a page and by the segment command. The page test expects
// 国家大剧院 to come out whole and 吸引 市民 as two words.
constexpr const char* kTitle = "国家大剧院迎来首个完整演出季 百余场演出吸引市民";

// One site is shared by every test of the suite. vaxor init makes it once in SetUpTestSuite, and
// TearDownTestSuite removes it together with its temporary folder.
class NewSite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir();
    const CommandResult init = runVaxor({"init", site().string()});
    ASSERT_EQ(init.status, 0) << init.err;
    // A zero status alone is not enough: the init output must also report the segmentation
    // dictionary it filled in.
    ASSERT_NE(init.out.find("segmentation dictionary:"), std::string::npos) << init.out;
  }
  static void TearDownTestSuite() { delete dir_; }
  static std::filesystem::path site() { return dir_->path() / "site"; }

  static inline TempDir* dir_ = nullptr;
};

TEST_F(NewSite, HasAReadingForEveryGB2312HanziAndKeysAsTheSegmenterMakesThem) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((site() / "data/site.db").c_str(), &db), SQLITE_OK);
  // Reads the first two columns of every row the query returns, converting the UTF-8 text to
  // UTF-16.
  const auto rows = [&](const char* sql) {
    std::vector<std::pair<std::u16string, std::u16string>> out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
      out.emplace_back(fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                       fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))));
    }
    sqlite3_finalize(st);
    return out;
  };
  std::map<std::u16string, std::u16string> readings;
  for (auto& [c, p] : rows("SELECT Character, Phoneticize FROM KeyWordPhoneticize")) {
    // When a character has several rows, try_emplace keeps the first reading returned and drops
    // the later ones.
    readings.try_emplace(c, p);
  }
  // Levels 1 and 2 of GB2312: rows 0xB0 to 0xF7, cells 0xA1 to 0xFE (five cells of row 0xD7
  // are empty).
  int hanzi = 0;
  for (int row = 0xB0; row <= 0xF7; ++row) {
    for (int cell = 0xA1; cell <= 0xFE; ++cell) {
      const std::string bytes{static_cast<char>(row), static_cast<char>(cell)};
      const std::u16string c = decodeText(bytes, "gb2312");
      // The skip comes after decoding. Rows 0xB0 to 0xF7 make 72 rows of 94 cells, 6768 in all,
      // and leaving out cells 0xFA to 0xFE of row 0xD7 gives the 6763 checked below.
      if (row == 0xD7 && cell > 0xF9) continue;
      ++hanzi;
      EXPECT_TRUE(readings.contains(c)) << u8(c);
    }
  }
  EXPECT_EQ(hanzi, 6763);
  EXPECT_EQ(readings[u"中"], u"zhong");
  // The stored reading keeps ü as a letter of its own.
  EXPECT_EQ(readings[u"绿"], u"lü");
  const auto words = rows("SELECT KeyWord, Phoneticize FROM KeyWordLibrary");
  EXPECT_GT(words.size(), 250000u);
  std::map<std::u16string, std::u16string> keys(words.begin(), words.end());
  EXPECT_EQ(keys[u"中国"], u"zg");
  // A key is the initials of the first two characters: 国 guo and 家 jia give gj, whatever the
  // length of the word.
  EXPECT_EQ(keys[u"国家大剧院"], u"gj");
  for (const auto& [word, key] : words) {
    // Word lengths are counted in UTF-16 units, which is one unit per Hanzi.
    ASSERT_GE(word.size(), 2u);
    ASSERT_LE(word.size(), 7u);
  }
  sqlite3_close(db);
}

TEST_F(NewSite, APageSegmentsADemoTitleAndTheCommandAgrees) {
  // The connection string's database path is relative to the site folder. Init receives the
  // connection through the $ref to conn, and SplitMM is the fifth call, calls[4].
  const json page = {
      {"calls",
       {{{"new", "conn"}, {"progid", "ADODB.Connection"}},
        {{"call", "conn.Open"}, {"args", {"Driver=SQLite;Database=data/site.db"}}},
        {{"new", "s"}, {"progid", "vaxor.SplitWord"}},
        {{"call", "s.Init"}, {"args", {{{"$ref", "conn"}}}}},
        {{"call", "s.SplitMM"}, {"args", {kTitle, 0}}}}}};
  const json out = callPage(page, site());
  ASSERT_TRUE(out["calls"][4]["error"].is_null()) << out.dump();
  // Init writes its loading messages to the page's response.
  EXPECT_EQ(out["response"], "载入词典...载入拼音...");
  const std::string segmented = out["calls"][4]["value"];
  EXPECT_NE(segmented.find(" 国家大剧院 "), std::string::npos) << segmented;
  EXPECT_NE(segmented.find(" 吸引 市民"), std::string::npos) << segmented;

  // The command reads the title from standard input, and its line must equal what the page
  // returned.
  const CommandResult command =
      runVaxor({"segment", "--site", site().string()}, std::string(kTitle) + "\n");
  ASSERT_EQ(command.status, 0) << command.err;
  EXPECT_EQ(command.out, segmented + "\n");
  // With --index 1, this input prints only 演出 followed by a comma.
  const CommandResult index = runVaxor({"segment", "--site", site().string(), "--index", "1"},
                                       std::string(kTitle) + " 演出");
  ASSERT_EQ(index.status, 0) << index.err;
  EXPECT_EQ(index.out, "演出,\n");
  // Text in the site's code page reads as well as UTF-8.
  const CommandResult gbk = runVaxor({"segment", "--site", site().string()},
                                     encodeText(fromUtf8(kTitle), "gb2312"));
  EXPECT_EQ(gbk.out, segmented + "\n");
}

TEST(SegmentCommand, ExplainsWhatIsWrong) {
  TempDir dir;
  // Exit status 2 marks a bad argument, and 1 marks a folder that is not a site.
  EXPECT_EQ(runVaxor({"segment", "--min", "x"}).status, 2);
  const CommandResult noSite = runVaxor({"segment", "--site", dir.path().string()}, "中国");
  EXPECT_EQ(noSite.status, 1);
  EXPECT_NE(noSite.err.find("site.json"), std::string::npos) << noSite.err;
  const auto site = dir.path() / "bare";
  ASSERT_EQ(runVaxor({"init", site.string(), "--no-dictionary"}).status, 0);
  const CommandResult empty = runVaxor({"segment", "--site", site.string()}, "中国人民");
  EXPECT_EQ(empty.status, 0);
  // With an empty dictionary, the whole run comes back uncut, and the warning on standard error
  // names --no-dictionary.
  EXPECT_EQ(empty.out, " 中国人民\n");
  EXPECT_NE(empty.err.find("--no-dictionary"), std::string::npos) << empty.err;
  const CommandResult missing =
      runVaxor({"init", (dir.path() / "m").string(), "--words", "/nonexistent/dict.txt"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("python3-jieba"), std::string::npos) << missing.err;
  // An init that fails on a missing words file leaves no folder behind.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "m"));
}

using DictionaryCache = SplitWordFixture;

// lexiconOf returns the same object for a connection until KeyWordLibrary changes. A splitter that
// called Init before a change does not see the new words.
TEST_F(DictionaryCache, IsSharedUntilTheTableChanges) {
  const auto first = segment::lexiconOf(*connection());
  EXPECT_EQ(segment::lexiconOf(*connection()), first);
  std::vector<Variant> before{Variant(u"电脑"), Variant(0)};
  // Before the insert, the key dn has no words, so the characters are cut one by one.
  EXPECT_EQ(u8(call(u"SplitMM", before)), " 电 脑");

  site_.sql("INSERT INTO KeyWordLibrary (Phoneticize, KeyWord) VALUES ('dn', '电脑')");
  EXPECT_NE(segment::lexiconOf(*connection()), first);
  // A new object has to call Init again to pick up the new lexicon, and then 电脑 comes out as one
  // word.
  auto again = site_.page().createObject(u"vaxor.SplitWord");
  std::vector<Variant> init{Variant(ObjectPtr(connection()))};
  again->invoke(u"Init", CallKind::Method, init);
  std::vector<Variant> after{Variant(u"电脑"), Variant(0)};
  EXPECT_EQ(u8(again->invoke(u"SplitMM", CallKind::Method, after)), " 电脑 ");
}

}  // namespace
}  // namespace vaxor::test
