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

// The natural end of a page from position x (counted from 1): the last character to keep. The
// window in which a break counts runs to the body's length past x, so in effect any later break
// counts.
class BreakFinder {
 public:
  explicit BreakFinder(std::u16string_view body) : window_(static_cast<int64_t>(body.size())) {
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

  // Asked for with rising x.
  int64_t pageEnd(int64_t x) {
    auto within = [&](int64_t r) { return x < r && r <= x + window_; };
    int64_t r = std::max(std::min(pairEnd(x, TableEnd, TableStart), pairEnd(x, ParaEnd, ParaStart)),
                         pairEnd(x, ListEnd, ListStart));
    if (within(r)) return r;
    r = pairEnd(x, ItemEnd, ItemStart);
    if (within(r)) return r;
    const int64_t picture = marks_[Picture].firstFrom(x);
    r = picture ? picture - 1 : x;
    if (x < r && r < x + window_) return r;
    const int64_t lineBreak = marks_[LineBreak].firstFrom(x);
    if (lineBreak && x < lineBreak + 3 && lineBreak + 3 < x + window_) return lineBreak + 3;
    return x;
  }

 private:
  // Without either tag the break is x itself. An opening tag before the next closing one (or
  // without one) ends the page before it; a closing tag first means x lies inside that element,
  // and the page ends with the closing tag.
  int64_t pairEnd(int64_t x, Mark close, Mark open) {
    const int64_t c = marks_[close].firstFrom(x);
    const int64_t o = marks_[open].firstFrom(x);
    if (c == 0 && o == 0) return x;
    if (c == 0 || c > o) return o - 1;
    return c + static_cast<int64_t>(kMarks[close].size()) - 1;
  }

  int64_t window_;
  std::array<Occurrences, MarkCount> marks_;
};

}  // namespace

std::vector<std::size_t> automaticPageEnds(std::u16string_view body, std::size_t pageLength) {
  const std::size_t total = body.size();
  const std::size_t length = std::max<std::size_t>(pageLength, 1);
  if (total <= length) return {total};
  const std::size_t pages = (total + length - 1) / length;
  MarkupCuts markup(body);
  BreakFinder breaks(body);
  std::vector<std::size_t> ends;
  std::size_t last = 0;  // where the page being built starts
  for (std::size_t p = 1; p < pages; ++p) {
    const int64_t end = breaks.pageEnd(static_cast<int64_t>(p * length));
    std::size_t cut = static_cast<std::size_t>(std::clamp<int64_t>(end, 0, total));
    if (!markup.allows(cut)) {
      const std::size_t before = markup.previousAllowed(cut);
      cut = before > last ? before : markup.nextAllowed(cut);
    }
    if (cut >= total) break;
    if (cut <= last || !markup.shows(last, cut)) continue;
    ends.push_back(cut);
    last = cut;
  }
  if (!ends.empty() && !markup.shows(ends.back(), total)) ends.pop_back();
  ends.push_back(total);
  return ends;
}

}  // namespace vaxor::publish
