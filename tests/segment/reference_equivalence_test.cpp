// The fast segmenter against the literal reference (reference_segmenter.h), on a dictionary cut
// from the real one that a new site gets, on 10,000 sentences of the demo articles and on
// generated text of mixed scripts, markup and awkward rows.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>
#include <set>
#include <unordered_set>

#include "tests/segment/reference_segmenter.h"
#include "tests/segment/split_word_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace vaxor::test {
namespace {

using Row = std::pair<std::optional<std::u16string>, std::optional<std::u16string>>;

std::vector<Row> readRows(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), SQLITE_OK);
  std::vector<Row> rows;
  const auto column = [&](int i) -> std::optional<std::u16string> {
    if (sqlite3_column_type(st, i) == SQLITE_NULL) return std::nullopt;
    return fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
  };
  while (sqlite3_step(st) == SQLITE_ROW) rows.emplace_back(column(0), column(1));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

std::string literal(const std::optional<std::u16string>& v) {
  if (!v) return "NULL";
  std::string s = u8(*v);
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("''") : std::string(1, c);
  return out + "'";
}

// Clauses of the demo articles, cut at sentence marks and SQL quotes.
std::vector<std::u16string> demoClauses() {
  const std::u16string text =
      fromUtf8(readFile(std::filesystem::path(VAXOR_SOURCE_DIR) / "sites/demo/data/demo.sql"));
  std::vector<std::u16string> clauses;
  std::u16string current;
  for (char16_t c : text) {
    if (std::u16string_view(u"。！？；，'\n").find(c) != std::u16string_view::npos) {
      if (current.size() >= 4 && current.find_first_of(u"中国的是在了") != std::u16string::npos) {
        clauses.push_back(current);
      }
      current.clear();
    } else {
      current += c;
    }
  }
  return clauses;
}

class ReferenceEquivalence : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    TempDir made;
    const auto site = made.path() / "site";
    const CommandResult init = runVaxor({"init", site.string()});
    ASSERT_EQ(init.status, 0) << init.err;
    words_ = readRows(site / "data/site.db", "SELECT Phoneticize, KeyWord FROM KeyWordLibrary");
    readings_ = readRows(site / "data/site.db",
                         "SELECT Character, Phoneticize FROM KeyWordPhoneticize");
    ASSERT_GT(words_.size(), 200000u);
  }

  // The words the corpus uses and every 40th other one, plus rows that only the literal search
  // would read right: words with bars, a null word, repeats, a key too long to look up, a
  // second reading for a character, an empty reading, a character with no reading.
  void load(const std::vector<std::u16string>& corpus) {
    std::unordered_set<std::u16string> used;
    for (const std::u16string& s : corpus) {
      for (std::size_t i = 0; i < s.size(); ++i) {
        for (std::size_t n = 2; n <= 7 && i + n <= s.size(); ++n) used.insert(s.substr(i, n));
      }
    }
    std::vector<Row> words;
    for (std::size_t i = 0; i < words_.size(); ++i) {
      if (i % 40 == 0 || used.contains(*words_[i].second)) words.push_back(words_[i]);
    }
    // 华中人民 is a word only through the bar before it; 民中 and 人国 never are (two bars).
    const std::u16string odd[][2] = {{u"zg", u"中|||国"}, {u"hz", u"|华中人民"}, {u"zg", u"中国"},
                                     {u"mz", u"民中||国人"}, {u"rg", u"民||人国"}, {u"zgr", u"中国人"},
                                     {u"rm", u"人民||||||||"}, {u"x", u"乙醇"},
                                     {u"zg", u"a||b|||中国话剧|"}};
    for (const auto& row : odd) words.emplace_back(row[0], row[1]);
    words.emplace_back(u"zg", std::nullopt);
    std::vector<Row> readings;
    for (const Row& r : readings_) {
      if (r.first != u"甲") readings.push_back(r);
    }
    readings.insert(readings.begin() + 10, Row(u"中", u"ahong"));
    readings.insert(readings.begin(), Row(u"乙", u""));
    readings.emplace_back(u"中国", u"zg");

    std::string sql = "DELETE FROM KeyWordLibrary; DELETE FROM KeyWordPhoneticize;";
    for (const Row& r : words) {
      sql += "INSERT INTO KeyWordLibrary (Phoneticize, KeyWord) VALUES (" + literal(r.first) + "," +
             literal(r.second) + ");";
      reference_.addWord(r.first, r.second);
    }
    for (const Row& r : readings) {
      sql += "INSERT INTO KeyWordPhoneticize (Character, Phoneticize) VALUES (" +
             literal(r.first) + "," + literal(r.second) + ");";
      reference_.addReading(r.first, r.second);
    }
    fixture_.site_.sql("BEGIN;" + sql + "COMMIT;");
    fixture_.call(u"Init", {Variant(ObjectPtr(fixture_.connection()))});
  }

  // Lookups of text as callers give it, bars and all.
  void expectSameLookups(const std::u16string& text) {
    ASSERT_EQ(u8(fixture_.call(u"FindNewWord", {Variant(text), Variant(0)})),
              u8(reference::FindNewWord(reference_, text)))
        << u8(text);
    std::vector<Variant> index{Variant(text), Variant(0), Variant(), Variant(), Variant(-2),
                               Variant(0)};
    ASSERT_EQ(u8(fixture_.call(u"GetIndexText", index)),
              u8(reference::GetIndexText(reference_, text, -2)))
        << u8(text);
  }

  void expectSame(const std::u16string& text) {
    std::vector<Variant> args{Variant(text), Variant(0)};
    const std::u16string fast = rt::text(fixture_.call(u"SplitMM", args));
    const std::u16string slow = reference::SplitMM(reference_, text, 0);
    ASSERT_EQ(u8(fast), u8(slow)) << u8(text);
    ASSERT_EQ(u8(fixture_.call(u"FindNewWord", {Variant(fast), Variant(0)})),
              u8(reference::FindNewWord(reference_, slow)))
        << u8(text);
    std::vector<Variant> index{Variant(fast), Variant(0), Variant(), Variant(), Variant(-3),
                               Variant(0)};
    ASSERT_EQ(u8(fixture_.call(u"GetIndexText", index)),
              u8(reference::GetIndexText(reference_, slow, -3)))
        << u8(text);
  }

  SplitWordSite fixture_{false};
  reference::Dictionaries reference_;
  static inline std::vector<Row> words_, readings_;
};

TEST_F(ReferenceEquivalence, TenThousandSentencesOfTheDemoArticles) {
  const std::vector<std::u16string> clauses = demoClauses();
  ASSERT_GT(clauses.size(), 500u);
  std::mt19937 random(21);
  std::vector<std::u16string> sentences;
  for (std::size_t i = 0; sentences.size() < 10000; ++i) {
    std::u16string s = clauses[i % clauses.size()];
    if (i >= clauses.size()) s += u"，" + clauses[random() % clauses.size()];
    sentences.push_back(std::move(s));
  }
  load(sentences);
  for (const std::u16string& s : sentences) expectSame(s);
}

TEST_F(ReferenceEquivalence, GeneratedTextOfMixedScripts) {
  const std::vector<std::u16string> clauses = demoClauses();
  load(clauses);
  // Pieces of every class the segmenter tells apart, stop characters, characters without a
  // reading, bars, markup and entities.
  const std::u16string_view pieces[] = {
      u"中国", u"人民", u"华中人民", u"民中国人", u"人国", u"中国话剧", u"a||b|||中国话剧|", u"乙醇", u"甲", u"乙", u"在", u"的", u"了", u"和", u"现在",
      u"a", u"Z9", u"x@y.com", u"%#:/\\&", u" ", u"  ", u",", u"-", u"_", u"\n", u"\t", u"《",
      u"》", u"ＡＢ１", u"，。", u"丂丄", u"\uF92C", u"한", u"|", u"|||", u"<b>", u"</p>", u"<",
      u"&nbsp;", u"<!-- x -->", u"ſ", u"€"};
  std::mt19937 random(2008);
  for (int i = 0; i < 3000; ++i) {
    std::u16string text;
    const int parts = 1 + static_cast<int>(random() % 12);
    for (int p = 0; p < parts; ++p) {
      if (random() % 3 == 0) {
        text += pieces[random() % std::size(pieces)];
      } else {
        const std::u16string& c = clauses[random() % clauses.size()];
        const std::size_t at = random() % c.size();
        text += c.substr(at, 1 + random() % 12);
      }
    }
    expectSame(text);
    expectSameLookups(text);
  }
  // A run longer than one part.
  std::u16string long_run;
  for (const std::u16string& c : clauses) long_run += c;
  expectSame(long_run.substr(0, 900));
}

}  // namespace
}  // namespace vaxor::test
