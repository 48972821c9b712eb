// The list of a member's portal pages: adding, deleting and renaming, as list texts.

#include <gtest/gtest.h>

#include "host/encoding.h"
#include "portal/page_list.h"

namespace vaxor::portal {
namespace {

// Checks the member's page list kept as text, each page written as "|" then its name, "§" and its
// number. Each test parses a list, changes it with addPage, deletePage or renamePage, and formats
// it back for comparison; this helper does that for adding and returns UTF-8.
std::string listAfterAdding(std::u16string_view list) {
  auto pages = parsePageList(list);
  addPage(pages);
  return toUtf8(formatPageList(pages));
}

// The new number is the last page's number plus one; the name takes the trailing number of the
// last page named 新建页 plus one, so "新建页9, 新建页2" gives 新建页3, not 10.
TEST(PageList, AddingNamesTheNewPageFromTheLastNewPageName) {
  struct Case {
    const char16_t* before;
    const char* after;
  } cases[] = {
      {u"", "|新建页1§1"},
      {u"|新建页1§1", "|新建页1§1|新建页2§2"},
      {u"|新建页1§1|新建页2§2", "|新建页1§1|新建页2§2|新建页3§3"},
      {u"|新闻§1|体育§4", "|新闻§1|体育§4|新建页1§5"},
      {u"|新建页12§3|我的§7", "|新建页12§3|我的§7|新建页13§8"},
      {u"|新建页9§1|新建页2§2|其他§3", "|新建页9§1|新建页2§2|其他§3|新建页3§4"},
      {u"|新建页甲§2", "|新建页甲§2|新建页1§3"},  // no digit at the end: counts as 0
  };
  for (const Case& c : cases) EXPECT_EQ(listAfterAdding(c.before), c.after) << toUtf8(c.before);
}

// Positions start at 1; the next page is the one after the deleted one, or the one before when the
// last is deleted, and deleting the only page leaves a fresh 新建页1§1.
TEST(PageList, DeletingNamesThePageToShowNext) {
  struct Case {
    const char16_t* before;
    long position;
    const char* after;
    const char* deleted;
    const char* next;
  } cases[] = {
      {u"|新建页1§1|新建页2§2|新建页3§3", 2, "|新建页1§1|新建页3§3", "2", "3"},
      {u"|新建页1§1|新建页2§2|新建页3§3", 3, "|新建页1§1|新建页2§2", "3", "2"},
      {u"|新建页1§1|新建页2§2|新建页3§3", 1, "|新建页2§2|新建页3§3", "1", "2"},
      {u"|首页§4", 1, "|新建页1§1", "4", "1"},
  };
  for (const Case& c : cases) {
    auto pages = parsePageList(c.before);
    auto done = deletePage(pages, c.position);
    ASSERT_TRUE(done);
    EXPECT_EQ(toUtf8(formatPageList(pages)), c.after);
    EXPECT_EQ(toUtf8(done->deletedNumber), c.deleted);
    EXPECT_EQ(toUtf8(done->nextNumber), c.next);
  }
  // Positions 0 and 3 of a two-page list are refused and leave the list text as it was.
  auto pages = parsePageList(u"|a§1|b§2");
  EXPECT_FALSE(deletePage(pages, 0));
  EXPECT_FALSE(deletePage(pages, 3));
  EXPECT_EQ(formatPageList(pages), u"|a§1|b§2");
}

TEST(PageList, RenamingKeepsNumberAndPlaceAndDropsTheListSeparators) {
  auto pages = parsePageList(u"|a§1|b§5|c§6");
  // The "|" and "§" are removed from the new name, so the "9" stays part of the name while the
  // page keeps number 5 and its place.
  EXPECT_TRUE(renamePage(pages, 2, u"新|闻§9"));
  EXPECT_FALSE(renamePage(pages, 4, u"x"));
  EXPECT_EQ(formatPageList(pages), u"|a§1|新闻9§5|c§6");
}

}  // namespace
}  // namespace vaxor::portal
