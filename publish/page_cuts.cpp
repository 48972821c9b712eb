#include "publish/page_cuts.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "publish/markup_cuts.h"

namespace vaxor::publish {
namespace {

char16_t lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// The places of the tags that make natural breaks, found in one pass over the body.
enum Mark {
  TableEnd,
  TableStart,
  ParaEnd,
  ParaStart,
  ListEnd,
  ListStart,
  ItemEnd,
  ItemStart,
  Picture,
  LineBreak,
  MarkCount
};
constexpr std::array<std::u16string_view, MarkCount> kMarks = {
    u"</table>", u"<table", u"</p>", u"<p", u"</ur>", u"<ur", u"</li>", u"<li", u"<img", u"<br>"};

// The positions (from 1) of one mark, asked for in rising order: each question starts where the
// last one stopped, so all questions of a body cost one walk of the list.
class Occurrences {
 public:
  void add(int64_t position) { at_.push_back(position); }
  // The first position at or after x; 0 when there is none.
  int64_t firstFrom(int64_t x) {
    while (next_ < at_.size() && at_[next_] < x) ++next_;
    return next_ < at_.size() ? at_[next_] : 0;
  }

 private:
  std::vector<int64_t> at_;
  std::size_t next_ = 0;
};

class BreakFinder {
 public:
  BreakFinder(std::u16string_view body, int64_t pageLength) : length_(pageLength) {
    for (std::size_t i = body.find(u'<'); i != std::u16string_view::npos;
         i = body.find(u'<', i + 1)) {
      for (std::size_t m = 0; m < MarkCount; ++m) {
        std::u16string_view mark = kMarks[m];
        if (i + mark.size() > body.size()) continue;
        std::size_t j = 1;
        while (j < mark.size() && lower(body[i + j]) == mark[j]) ++j;
        if (j == mark.size()) marks_[m].add(static_cast<int64_t>(i) + 1);
      }
    }
  }

  // The natural end of a page near position x (counted from 1): the last character to keep.
  int64_t pageEnd(int64_t x) {
    auto within = [&](int64_t r) { return x < r && r <= x + length_; };
    int64_t r = std::min(pairEnd(x, TableEnd, TableStart), pairEnd(x, ParaEnd, ParaStart));
    r = std::max(r, pairEnd(x, ListEnd, ListStart));
    if (within(r)) return r;
    r = pairEnd(x, ItemEnd, ItemStart);
    if (within(r)) return r;
    int64_t picture = marks_[Picture].firstFrom(x);
    r = picture ? picture - 1 : x;
    if (x < r && r < x + length_) return r;
    int64_t lineBreak = marks_[LineBreak].firstFrom(x);
    if (lineBreak && x < lineBreak + 3 && lineBreak + 3 < x + length_) return lineBreak + 3;
    return x;
  }

 private:
  // A closing tag before the next opening one means x lies inside that element: the page ends
  // with the closing tag. Otherwise it ends before the opening tag.
  int64_t pairEnd(int64_t x, Mark close, Mark open) {
    int64_t c = marks_[close].firstFrom(x);
    int64_t o = marks_[open].firstFrom(x);
    if (c == 0 && o == 0) return x;
    if (c == 0 || c > o) return o - 1;
    return c + static_cast<int64_t>(kMarks[close].size()) - 1;
  }

  int64_t length_;
  std::array<Occurrences, MarkCount> marks_;
};

// The length of the body up to its last character of text: what follows is tags and blanks
// only, which would make a page that shows nothing.
std::size_t textLength(std::u16string_view body) {
  std::size_t length = 0;
  bool inTag = false;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const char16_t c = body[i];
    if (c == u'<') {
      inTag = true;
    } else if (c == u'>') {
      inTag = false;
    } else if (!inTag && c != u' ' && c != u'\t' && c != u'\r' && c != u'\n' && c != u'\u3000' &&
               c != u'\u00A0') {
      length = i + 1;
    }
  }
  return length;
}

}  // namespace

std::vector<std::size_t> automaticPageEnds(std::u16string_view body, std::size_t pageLength) {
  const auto total = static_cast<int64_t>(body.size());
  const auto length = static_cast<int64_t>(std::max<std::size_t>(pageLength, 1));
  std::vector<std::size_t> ends;
  if (total <= length) {
    ends.push_back(body.size());
    return ends;
  }
  MarkupCuts cuts(body);
  BreakFinder breaks(body, length);
  const auto lastText = static_cast<int64_t>(textLength(body));
  int64_t start = 1;
  while (true) {
    const int64_t x = start + length - 1;
    int64_t end = x >= total ? total : std::min(breaks.pageEnd(x), total);
    if (!cuts.allows(static_cast<std::size_t>(end))) {
      const auto next = static_cast<int64_t>(cuts.nextAllowed(static_cast<std::size_t>(end)));
      const auto previous =
          static_cast<int64_t>(cuts.previousAllowed(static_cast<std::size_t>(end)));
      end = next <= x + length || previous < start ? next : previous;
    }
    if (end >= lastText) end = total;
    ends.push_back(static_cast<std::size_t>(end));
    if (end >= total) return ends;
    start = end + 1;
  }
}

}  // namespace vaxor::publish
