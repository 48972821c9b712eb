/*
 * Converts a member's page list text to and from PortalPage values, and edits those values.
 * parsePageList and formatPageList do the conversion; addPage, deletePage and renamePage edit the
 * vector in between. renamePage passes names through storablePageName, so a name cannot add
 * separators.
 */
#include "portal/page_list.h"

#include "host/runtime.h"

namespace vaxor::portal {
namespace {

constexpr std::u16string_view kNewPageName = u"新建页";

// The count of a "新建页…" name: its last two characters when they read as a whole number,
// else its last character when that is a digit, else 0.
long nameCount(std::u16string_view name) {
  auto whole = [](std::u16string_view text) -> std::optional<long> {
    auto n = rt::parseNumber(text);
    if (!n || *n != static_cast<double>(static_cast<long>(*n))) return std::nullopt;
    return static_cast<long>(*n);
  };
  if (name.size() >= 2) {
    // Example: "新建页12" gives 12 from its last two characters; "新建页7" gives 7 when "页7" does not
    // parse as a number.
    if (auto n = whole(name.substr(name.size() - 2))) return *n;
  }
  if (!name.empty()) {
    char16_t last = name.back();
    if (last >= u'0' && last <= u'9') return last - u'0';
  }
  return 0;
}

}  // namespace

std::vector<PortalPage> parsePageList(std::u16string_view text) {
  std::vector<PortalPage> pages;
  // Text before the first "|" is ignored, and each entry runs to the next "|" or to the end.
  // Example: "|A§1|B§3" gives A numbered 1 and B numbered 3.
  std::size_t at = text.find(u'|');
  while (at != std::u16string_view::npos) {
    std::size_t end = text.find(u'|', at + 1);
    std::u16string_view entry = text.substr(at + 1, end == std::u16string_view::npos
                                                         ? std::u16string_view::npos
                                                         : end - at - 1);
    std::size_t mark = entry.find(u'§');
    PortalPage page;
    // An entry without "§" keeps all its text as the name and an empty number; text after a second
    // "§" is dropped.
    page.name = std::u16string(entry.substr(0, mark));
    if (mark != std::u16string_view::npos) {
      std::u16string_view number = entry.substr(mark + 1);
      page.number = std::u16string(number.substr(0, number.find(u'§')));
    }
    pages.push_back(std::move(page));
    at = end;
  }
  return pages;
}

std::u16string formatPageList(const std::vector<PortalPage>& pages) {
  std::u16string out;
  for (const PortalPage& page : pages) out += u"|" + page.name + u"§" + page.number;
  return out;
}

std::u16string storablePageName(std::u16string_view name) {
  std::u16string out;
  for (char16_t c : name) {
    if (c != u'|' && c != u'§') out.push_back(c);
  }
  return out;
}

void addPage(std::vector<PortalPage>& pages) {
  if (pages.empty()) {
    pages = parsePageList(kFirstPageList);
    return;
  }
  long count = 0;
  for (const PortalPage& page : pages) {
    // The last matching name in list order sets the count, not the largest one.
    if (page.name.find(kNewPageName) != std::u16string::npos) count = nameCount(page.name);
  }
  // Example: "|新建页1§1|新建页3§3" gives count 3 and last number 3, so "新建页4" numbered 4 is appended.
  long lastNumber = rt::CLng(Variant(pages.back().number));
  pages.push_back({std::u16string(kNewPageName) + rt::CStr(Variant(int32_t(count + 1))),
                   rt::CStr(Variant(int32_t(lastNumber + 1)))});
}

std::optional<Deletion> deletePage(std::vector<PortalPage>& pages, long position) {
  long n = static_cast<long>(pages.size());
  if (position < 1 || position > n) return std::nullopt;
  Deletion done;
  done.deletedNumber = pages[position - 1].number;
  // For the only page the next number is "1", which matches the first page the emptied list gets
  // again.
  if (n == 1) {
    done.nextNumber = u"1";
  } else if (position < n) {
    done.nextNumber = pages[position].number;
  } else {
    done.nextNumber = pages[position - 2].number;
  }
  pages.erase(pages.begin() + (position - 1));
  if (pages.empty()) pages = parsePageList(kFirstPageList);
  return done;
}

bool renamePage(std::vector<PortalPage>& pages, long position, std::u16string_view name) {
  if (position < 1 || position > static_cast<long>(pages.size())) return false;
  pages[position - 1].name = storablePageName(name);
  return true;
}

}  // namespace vaxor::portal
