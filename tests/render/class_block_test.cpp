/*
 * Tests Zolt_AutoJC, which picks classes relative to a reference class and renders each one
 * through an item template of [Show…] placeholders into the frame's classBlockOutput. The fixture
 * builds a six-class tree with three articles. block() calls the routine with fixed leading
 * arguments and seven options, then reads and clears the output so that each call starts empty.
 * The tests cover which classes are chosen and in what order, the placeholder values, the column
 * layout, options written back as numbers, and failures, which are reported in the response and
 * leave an empty block.
 */
#include <gtest/gtest.h>

#include "frame/frame.h"
#include "tests/support/site_fixture.h"
#include "tests/support/text.h"

namespace vaxor {
namespace {

using test::SiteFixture;

// A tree of classes:
//   1 News (RootID 1)            2 Shop (RootID 2, outside link)
//     3 Local (IsElite)            6 Toys (picture .JPG)
//     4 World (LayoutPath null)
//       5 Asia
class ClassBlockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // RootID orders the top level (News 1, Shop 2) and OrderID orders the subclasses. Class 4 has
    // no LayoutPath, and the picture extensions vary so that [ShowClassImg] takes each of its
    // forms. News has two articles and Local has one.
    site.sql(
        "INSERT INTO ArticleClass (ClassID, ClassName, ParentID, ParentPath, Depth, RootID, "
        "OrderID, NextID, Child, LinkUrl, filepath, LayoutPath, ClassPicUrl, Readme, IsElite) "
        "VALUES "
        "(1, 'News', 0, '0', 0, 1, 1, 2, 2, '', 'news', '/t/class.htm', 'pic/n.gif', 'All news', 0),"
        "(2, 'Shop', 0, '0', 0, 2, 1, 0, 1, 'http://shop.example.com/', 'shop', '/t/c.html', "
        "'pic/s.swf', NULL, 0),"
        "(3, 'Local', 1, '0,1', 1, 1, 2, 4, 0, '', 'news/local', '/t/class', 'pic/l.doc', '', 1),"
        "(4, 'World', 1, '0,1', 1, 1, 3, 0, 1, '', 'news/world', NULL, NULL, NULL, 0),"
        "(5, 'Asia', 4, '0,1,4', 2, 1, 4, 0, 0, '', 'news/world/asia', '/t/a.html', '', '', 0),"
        "(6, 'Toys', 2, '0,2', 1, 2, 2, 0, 0, '', 'shop/toys', '/t/c.html', 'pic/T.JPG', '', 0);"
        "INSERT INTO Article (Classid, Title) VALUES (1, 'a'), (1, 'b'), (3, 'c');");
  }

  // The class block of options 0 to 6 through the item template.
  std::u16string block(std::u16string itemTemplate, std::vector<Variant> options) {
    // The first three arguments are fixed: 'news', 1 and the item template. The options follow in
    // this order: reference class, selection mode, recommended only, columns, order direction,
    // picture width and picture height.
    std::vector<Variant> args{Variant(u"news"), Variant(1), Variant(std::move(itemTemplate))};
    for (auto& option : options) args.push_back(std::move(option));
    site.call(u"Zolt_AutoJC", args);
    // The block goes to the frame, not to the response. Clearing it keeps one call's output out of
    // the next.
    std::u16string out = site.component().frame().classBlockOutput;
    site.component().frame().classBlockOutput.clear();
    return out;
  }

  SiteFixture site;
};

TEST_F(ClassBlockTest, WhichClassesAreListedAndInWhatOrder) {
  struct Case {
    const char16_t* classId;
    const char16_t* only;
    const char16_t* elite;
    const char16_t* order;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"0", u"0", u"", u"", u"News,Shop,"},        // the top level by RootID
      {u"", u"", u"", u"desc", u"Shop,News,"},       // empty reference class is 0
      {u"1", u"0", u"", u"", u"Local,World,"},       // subclasses by OrderID
      {u"1", u"0", u"", u" DESC ", u"World,Local,"}, // any letter case
      {u"1", u"0", u"1", u"", u"Local,"},            // recommended only
      {u"3", u"1", u"", u"", u"Local,"},             // the class itself
      {u"3", u"2", u"", u"", u"Local,World,"},       // the class and its siblings
      {u"5", u"3", u"", u"", u"World,"},             // the parent
      {u"5", u"4", u"", u"", u"Local,World,"},       // the parent and its siblings
      {u"3", u"4", u"", u"", u"News,Shop,"},         // a top-level parent: by RootID
      {u"1", u"3", u"", u"", u""},                   // the parent of a top-level class: none
  };
  // Columns are left empty here, so the items run together without a table.
  for (const Case& c : cases) {
    EXPECT_EQ(block(u"[ShowClassName],", {Variant(c.classId), Variant(c.only), Variant(c.elite),
                                           Variant(u""), Variant(c.order), Variant(u"10"),
                                           Variant(u"10")}),
              c.expected)
        << test::u8(c.classId) << " " << test::u8(c.only);
  }
  // None of these selections writes anything to the response.
  EXPECT_EQ(site.takeResponse(), u"");
}

TEST_F(ClassBlockTest, ItemPlaceholders) {
  const std::u16string item =
      u"[ShowClassArr]:[ShowClassID] <a href='[ShowClassLink]'>[ShowClassName]</a> "
      u"[ShowClassArticleSum] [ShowClassImgUrl] ([ShowContent]) [ShowClassImg]|";
  std::u16string out = block(item, {Variant(u"0"), Variant(u"0"), Variant(u""), Variant(u""),
                                    Variant(u""), Variant(u"80"), Variant(u"60")});
  // News links its template page /news/index.htm, gains a leading slash on its picture path and
  // shows its Readme as [ShowContent]. Shop links its outside URL and shows an empty Readme for
  // NULL. Its .swf picture becomes an object block of the given size that uses the picture path
  // exactly as stored.
  EXPECT_EQ(out,
            u"1:1 <a href='/news/index.htm'>News</a> 0 /pic/n.gif (All news) "
            u"<a href='/news/index.htm'><img src='/pic/n.gif' width='80' height='60' "
            u"border='0'></a>|"
            u"2:2 <a href='http://shop.example.com/'>Shop</a> 0 /pic/s.swf () "
            u"<object Classid='clsid:D27CDB6E-AE6D-11cf-96B8-444553540000' "
            u"codebase='http://download.macromedia.com/pub/shockwave/cabs/flash/"
            u"swflash.cab#version=5,0,0,0' width='80' height='60'><param name='movie' "
            u"value='pic/s.swf'><param name='quality' value='high'><embed src='pic/s.swf' "
            u"pluginspage='http://www.macromedia.com/shockwave/download/"
            u"index.cgi?P1_Prod_Version=ShockwaveFlash' type='application/x-shockwave-flash' "
            u"width='80' height='60'></embed></object>|");

  // The article sum counts the reference class's articles; a class without template links its
  // bare folder; a picture that is no image shows the placeholder picture; ".JPG" is an image.
  out = block(u"[ShowClassArticleSum] [ShowClassLink] [ShowClassImg]|",
              {Variant(u"1"), Variant(u"0"), Variant(u""), Variant(u""), Variant(u""),
               Variant(u"8"), Variant(u"6")});
  // Reference class 1 has two articles, so each item shows 2. Local's template /t/class has no
  // extension, so it links index.html. World has no template, so it links its folder. Pictures
  // that are a .doc file or NULL show /images/NoPic.jpg.
  EXPECT_EQ(out,
            u"2 /news/local/index.html <a href='/news/local/index.html'><img "
            u"src='/images/NoPic.jpg' width='8' height='6' border='0'></a>|"
            u"2 /news/world <a href='/news/world'><img src='/images/NoPic.jpg' width='8' "
            u"height='6' border='0'></a>|");
  out = block(u"[ShowClassImg]", {Variant(u"2"), Variant(u"0"), Variant(u""), Variant(u""),
                                  Variant(u""), Variant(u"8"), Variant(u"6")});
  EXPECT_EQ(out, u"<a href='/shop/toys/index.html'><img src='/pic/T.JPG' width='8' height='6' "
                 u"border='0'></a>");
}

TEST_F(ClassBlockTest, ColumnsMakeRowsWithAnEmptyLastRow) {
  // Sport and Art give News four children, which fill two rows of two columns.
  site.sql("INSERT INTO ArticleClass (ClassID, ClassName, ParentID, RootID, OrderID) VALUES "
           "(7, 'Sport', 1, 1, 5), (8, 'Art', 1, 1, 6)");
  const std::u16string cell =
      u"<td align='center'><table border='0' width='100%' cellpadding='0' cellspacing='0'><tr>"
      u"<td>";
  const std::u16string end = u"</td></tr></table></td>";
  // With two columns each row holds two cells; after the last full row an empty row is still
  // opened and closed.
  std::u16string out = block(u"[ShowClassName]", {Variant(u"1"), Variant(u""), Variant(u""),
                                                  Variant(u"2"), Variant(u""), Variant(u""),
                                                  Variant(u"")});
  EXPECT_EQ(out, u"<table width='100%' cellpadding='0' cellspacing='0'><tr valign='top'>" + cell +
                     u"Local" + end + cell + u"World" + end + u"</tr><tr valign='top'>" + cell +
                     u"Sport" + end + cell + u"Art" + end +
                     u"</tr><tr valign='top'></tr></table>");
}

TEST_F(ClassBlockTest, OptionsAreWrittenBackAsNumbers) {
  // The empty reference class (index 3) comes back as 0, and the empty column count (index 6)
  // comes back as 1, in the caller's vector.
  std::vector<Variant> args{Variant(u"x"), Variant(0),     Variant(u"[ShowClassName]"),
                            Variant(u""),  Variant(u"1"),  Variant(u""),
                            Variant(u""),  Variant(u""),   Variant(u""),
                            Variant(u"")};
  site.call(u"Zolt_AutoJC", args);
  EXPECT_TRUE(args[3].sameAs(Variant(0)));
  EXPECT_TRUE(args[6].sameAs(Variant(1)));
}

TEST_F(ClassBlockTest, AMissingParentIsNotedAndGivesAnEmptyBlock) {
  // Class 9's parent, 99, does not exist, so mode 4 has no parent to list.
  site.sql("INSERT INTO ArticleClass (ClassID, ClassName, ParentID, RootID) VALUES (9, 'Lost', 99, 9)");
  // A PublishError already in the session must be kept, with the new note appended after it.
  site.page().session().set(u"PublishError", u"x<br>");
  EXPECT_EQ(block(u"[ShowClassName]", {Variant(u"9"), Variant(u"4"), Variant(u""), Variant(u""),
                                       Variant(u""), Variant(u""), Variant(u"")}),
            u"");
  EXPECT_EQ(site.takeResponse(), u"<font color=red>(所调用的栏目模块中引用的父级栏目不存在)</font>");
  EXPECT_TRUE(site.page().session().get(u"PublishError").str().starts_with(u"x<br>"));
  EXPECT_TRUE(site.page().session().get(u"PublishError").str().ends_with(
      u"栏目： 所调用的栏目模块中引用的父级栏目不存在。<br>"));
}

TEST_F(ClassBlockTest, FailuresAreReportedAndKeepWhatWasBuilt) {
  struct Case {
    const char16_t* classId;
    const char16_t* only;
    const char16_t* order;
  };
  const Case cases[] = {
      {u"42", u"2", u""},      // no such class for siblings
      {u"42", u"3", u""},      // ... for the parent
      {u"x", u"0", u""},       // not a number
      {u"1", u"0", u"asc;x"},  // not a direction
  };
  for (const Case& c : cases) {
    // Each failure leaves the block empty and ends the response with the routine's name.
    EXPECT_EQ(block(u"[ShowClassName]", {Variant(c.classId), Variant(c.only), Variant(u""),
                                         Variant(u""), Variant(c.order), Variant(u""),
                                         Variant(u"")}),
              u"");
    EXPECT_TRUE(site.takeResponse().ends_with(u" Routine : zolcode.zolt_autojc"))
        << test::u8(c.classId);
  }
}

TEST_F(ClassBlockTest, StoredTextCannotBecomeATag) {
  // Every '[' in the stored name becomes &#91;, so the name cannot be expanded later as a label or
  // a loop marker.
  site.sql("UPDATE ArticleClass SET ClassName='[zolt]x[/zolt][vaxor]' WHERE ClassID=3");
  EXPECT_EQ(block(u"[ShowClassName]", {Variant(u"3"), Variant(u"1"), Variant(u""), Variant(u""),
                                       Variant(u""), Variant(u""), Variant(u"")}),
            u"&#91;zolt]x&#91;/zolt]&#91;vaxor]");
}

}  // namespace
}  // namespace vaxor
