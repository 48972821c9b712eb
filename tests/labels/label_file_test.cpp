/*
 * Tests the label-file reader and its neighbours. parseLabelFile turns raw bytes into either a
 * LabelFile or a LabelFileError, and `parsed` unwraps that result for the reading tests. Other
 * tests check how declared encodings and byte-order marks are read, how elements are picked, how
 * type text is parsed, that entities are not expanded, how labelWebPath confines names to the
 * label folder, and how LabelCache counts parses and serves concurrent readers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "host/encoding.h"
#include "labels/label_cache.h"
#include "labels/label_file.h"
#include "labels/label_paths.h"
#include "tests/labels/label_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

// On error it records a failure and returns an empty LabelFile. The caller's checks then fail on
// empty fields instead of std::get throwing bad_variant_access.
labels::LabelFile parsed(std::string_view bytes) {
  auto result = labels::parseLabelFile(bytes);
  if (auto* error = std::get_if<labels::LabelFileError>(&result)) {
    ADD_FAILURE() << test::u8(error->reason);
    return {};
  }
  return std::get<labels::LabelFile>(result);
}

TEST(LabelFile, ReadsEveryDeclaredEncoding) {
  const test::LabelContent content{.type = u"0", .css = u"<b>新闻中心 'x'</b>", .attr = u"1,2"};
  for (const char* charset : {"gb2312", "GBK", "utf-8", "gb18030", "utf-16"}) {
    labels::LabelFile label = parsed(test::labelDocument(content, charset));
    EXPECT_EQ(label.CodeCss, content.css) << charset;
    EXPECT_EQ(label.CodeAttr, u"1,2");
  }
  // Byte-order marks name the encoding without a declaration.
  const std::u16string bare = u"<L><CodeCss>中文</CodeCss></L>";
  // The prefixes are the UTF-8, UTF-16LE and UTF-16BE byte-order marks.
  EXPECT_EQ(parsed("\xEF\xBB\xBF" + toUtf8(bare)).CodeCss, u"中文");
  EXPECT_EQ(parsed("\xFF\xFE" + encodeText(bare, "utf-16le")).CodeCss, u"中文");
  EXPECT_EQ(parsed("\xFE\xFF" + encodeText(bare, "utf-16be")).CodeCss, u"中文");
  EXPECT_EQ(parsed(toUtf8(bare)).CodeCss, u"中文");  // no declaration: UTF-8
}

TEST(LabelFile, TakesTheFirstElementOfEachNameAnywhereBelowTheRoot) {
  // The first CodeType, "1", is nested in group and wins over the later "2". Text inside child
  // elements, CDATA and decoded entities is joined while the tags are dropped. CodeName keeps its
  // spaces.
  labels::LabelFile label = parsed(
      "<root><group><CodeType>1</CodeType><CodeCss>a<i>b</i><![CDATA[<c>]]>&lt;d&gt;</CodeCss>"
      "</group><CodeType>2</CodeType><CodeName> n </CodeName></root>");
  EXPECT_EQ(label.CodeType, u"1");
  EXPECT_EQ(label.CodeCss, u"ab<c><d>");
  EXPECT_EQ(label.CodeName, u" n ");
  EXPECT_EQ(label.CodeAttr, u"");
  EXPECT_EQ(label.CodeEncoding, u"GB2312");  // missing
  EXPECT_EQ(parsed("<r><CodeEncoding/></r>").CodeEncoding, u"GB2312");
  EXPECT_EQ(parsed("<r><CodeEncoding>utf-8</CodeEncoding></r>").CodeEncoding, u"utf-8");
}

TEST(LabelFile, TypeIsANumberOrNone) {
  struct Case {
    const char16_t* text;
    std::optional<int32_t> type;
  };
  // An empty string counts as 0 and surrounding spaces are ignored. Any other character gives
  // nullopt.
  for (const Case& c : {Case{u"", 0}, Case{u"1", 1}, Case{u" 11 ", 11}, Case{u"x", std::nullopt},
                        Case{u"2a", std::nullopt}}) {
    labels::LabelFile label;
    label.CodeType = c.text;
    EXPECT_EQ(label.type(), c.type) << test::u8(c.text);
  }
}

TEST(LabelFile, RefusesWhatItCannotRead) {
  for (const char* bad :
       {"", "<a><b></a>", "<?xml version=\"1.0\" encoding=\"x-unknown\"?><a/>", "just text"}) {
    auto result = labels::parseLabelFile(bad);
    ASSERT_TRUE(std::holds_alternative<labels::LabelFileError>(result)) << bad;
    EXPECT_FALSE(std::get<labels::LabelFileError>(result).reason.empty());
  }
}

TEST(LabelFile, DocumentTypesAndTheirEntitiesAreNotFollowed) {
  // Neither the external nor the internal entity is expanded. The predefined &amp; and the numeric
  // reference are still decoded.
  labels::LabelFile label = parsed(
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY secret SYSTEM \"file:///etc/passwd\">"
      "<!ENTITY word \"expanded\">]><r><CodeCss>&secret;&word;&amp;&#20013;</CodeCss></r>");
  EXPECT_EQ(label.CodeCss.find(u"root:"), std::u16string::npos);
  EXPECT_EQ(label.CodeCss.find(u"expanded"), std::u16string::npos);
  EXPECT_TRUE(label.CodeCss.ends_with(u"&中")) << test::u8(label.CodeCss);
}

// A leading slash is dropped, subfolders are kept and ".xml" is appended. Names with ".."
// segments, backslashes or a drive give nullopt.
TEST(LabelPaths, NamesStayInTheLabelFolder) {
  EXPECT_EQ(labels::labelWebPath(u"news"), u"/Templets/Model/news.xml");
  EXPECT_EQ(labels::labelWebPath(u"/news"), u"/Templets/Model/news.xml");
  EXPECT_EQ(labels::labelWebPath(u"top/news"), u"/Templets/Model/top/news.xml");
  for (const char16_t* name :
       {u"../../manage/x", u"..\\..\\x", u"a/../../b", u"../x", u"c:/x", u"/../x"}) {
    EXPECT_EQ(labels::labelWebPath(name), std::nullopt) << test::u8(name);
  }
}

// parses() counts real parses. The repeated load of an unchanged file adds none, a rewrite adds
// one, and the broken file adds a third. The later load of the removed file adds none. A failed
// LabelLoad tests false and carries error text.
TEST(LabelCache, ParsesAFileOncePerChange) {
  test::TempDir dir;
  const auto file = dir.path() / "a.xml";
  test::writeFile(file, test::labelDocument({.css = u"one"}));
  labels::LabelCache cache;
  EXPECT_EQ(cache.load(file).label->CodeCss, u"one");
  EXPECT_EQ(cache.load(file).label->CodeCss, u"one");
  EXPECT_EQ(cache.parses(), 1u);

  test::writeFile(file, test::labelDocument({.css = u"three"}));
  EXPECT_EQ(cache.load(file).label->CodeCss, u"three");
  EXPECT_EQ(cache.parses(), 2u);

  test::writeFile(file, "<broken");
  labels::LabelLoad broken = cache.load(file);
  EXPECT_FALSE(broken);
  EXPECT_FALSE(broken.error.empty());
  std::filesystem::remove(file);
  EXPECT_FALSE(cache.load(file));
  EXPECT_EQ(cache.parses(), 3u);
}

TEST(LabelCache, ServesSeveralThreads) {
  test::TempDir dir;
  for (int i = 0; i < 8; ++i) {
    test::writeFile(dir.path() / (std::to_string(i) + ".xml"),
                    test::labelDocument({.css = fromUtf8(std::to_string(i))}));
  }
  labels::LabelCache cache(4);  // smaller than the set: entries come and go while others read them
  std::vector<std::thread> threads;
  // Atomic because all four threads may increment it at once. Each thread cycles through the eight
  // files 25 times.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int round = 0; round < 200; ++round) {
        const int i = round % 8;
        labels::LabelLoad load = cache.load(dir.path() / (std::to_string(i) + ".xml"));
        if (!load || load.label->CodeCss != fromUtf8(std::to_string(i))) ++wrong;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace vaxor
