#pragma once
// Automatic paging as a literal, slow reference: every boundary searched afresh in the body for
// every page, page starts and ends each from their own grid position. And generated bodies whose
// pieces are known, so that the places where a cut may not fall and the places that show
// something are known without parsing.

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vaxor::test {

// ---- The reference. Positions count from 1; a page is the body from `start` through `end`.
struct ReferencePage {
  int64_t start;
  int64_t end;
};

// The first occurrence of `needle` at or after x, ignoring ASCII case; 0 when there is none.
inline int64_t firstAtOrAfter(std::u16string_view body, std::u16string_view needle, int64_t x) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  for (int64_t i = std::max<int64_t>(x, 1);
       i + static_cast<int64_t>(needle.size()) - 1 <= static_cast<int64_t>(body.size()); ++i) {
    bool same = true;
    for (std::size_t j = 0; j < needle.size() && same; ++j) {
      same = lower(body[static_cast<std::size_t>(i - 1) + j]) == lower(needle[j]);
    }
    if (same) return i;
  }
  return 0;
}

inline int64_t pairCandidate(std::u16string_view body, int64_t x, bool start,
                             std::u16string_view closing, std::u16string_view opening) {
  const int64_t c = firstAtOrAfter(body, closing, x);
  const int64_t o = firstAtOrAfter(body, opening, x);
  const auto n = static_cast<int64_t>(closing.size());
  if (c == 0 && o == 0) return x;
  if (c == 0 || c > o) return start ? o : o - 1;  // an opening prefix without a closing tag too
  return start ? c + n : c + n - 1;
}

inline int64_t referenceBoundary(std::u16string_view body, int64_t x, bool start) {
  const auto l = static_cast<int64_t>(body.size());
  int64_t r = std::min(pairCandidate(body, x, start, u"</table>", u"<table"),
                       pairCandidate(body, x, start, u"</p>", u"<p"));
  const int64_t list = pairCandidate(body, x, start, u"</ur>", u"<ur");
  if (r < list) r = list;
  if (x < r && r <= x + l) return r;
  r = pairCandidate(body, x, start, u"</li>", u"<li");
  if (x < r && r <= x + l) return r;
  const int64_t picture = firstAtOrAfter(body, u"<img", x);
  r = picture == 0 ? x : (start ? picture : picture - 1);
  if (x < r && r < x + l) return r;
  const int64_t b = firstAtOrAfter(body, u"<br>", x);
  if (b != 0) {
    if (start && x < b && b < x + l) return b + 4;
    if (!start && x < b + 3 && b + 3 < x + l) return b + 3;
  }
  return x;
}

inline std::vector<ReferencePage> referencePages(std::u16string_view body, int64_t m) {
  const auto l = static_cast<int64_t>(body.size());
  if (l <= m) return {{1, l}};
  const int64_t count = (l + m - 1) / m;
  std::vector<ReferencePage> pages;
  for (int64_t p = 1; p <= count; ++p) {
    const int64_t s = p == 1 ? 1 : referenceBoundary(body, (p - 1) * m + 1, true);
    int64_t e = l;
    if (p < count && p * m < l) e = referenceBoundary(body, p * m, false);
    pages.push_back({s, e});
  }
  return pages;
}

// ---- Generated bodies.
struct GeneratedBody {
  std::u16string text;
  std::vector<bool> cutAllowed;  // per cut position 0 .. size
  std::vector<bool> shows;       // per character
  std::string recipe;            // what kind of body, for messages
};

class BodyGenerator {
 public:
  explicit BodyGenerator(uint32_t seed) : random_(seed) {}

  // A body of about `length` characters made of the named kinds of piece.
  GeneratedBody make(const std::string& recipe, std::size_t length) {
    GeneratedBody body;
    body.recipe = recipe;
    body.cutAllowed.push_back(true);
    while (body.text.size() < length) {
      switch (recipe[pick(recipe.size())]) {
        case 't':  // a table
          markup(body, u"<table border=0><tr><td>");
          text(body, 20 + pick(60));
          markup(body, u"</td><td>");
          text(body, 5 + pick(30));
          markup(body, u"</td></tr></TABLE>");
          break;
        case 'p':  // a paragraph
          markup(body, pick(2) ? u"<p>" : u"<P class='body'>");
          text(body, 30 + pick(150));
          if (pick(4)) markup(body, u"</p>");
          break;
        case 'l':  // a list, in both spellings of the breaks
          markup(body, pick(2) ? u"<ul>" : u"<ur>");
          for (std::size_t i = 0, n = 1 + pick(4); i < n; ++i) {
            markup(body, u"<li>");
            text(body, 5 + pick(40));
            if (pick(3)) markup(body, u"</li>");
          }
          markup(body, pick(2) ? u"</ul>" : u"</ur>");
          break;
        case 'i':  // a picture
          markup(body, u"<img src='/pic/a.jpg' alt='a > b' border=\"0\">", true);
          break;
        case 'b':  // a line break
          text(body, 10 + pick(90));
          markup(body, pick(3) ? u"<br>" : u"<BR>");
          break;
        case 'r':  // a long run without tags
          text(body, 100 + pick(400));
          break;
        case 'c':  // Chinese text with references, wide characters and inline markup
          chinese(body, 20 + pick(120));
          atom(body, u"&nbsp;", true);
          atom(body, u"\U00020000", true);
          markup(body, u"<b>");
          chinese(body, 5 + pick(20));
          markup(body, u"</b><a href='/news/2008/a.html'>");
          chinese(body, 4);
          markup(body, u"</a>");
          break;
        case 'm':  // a comment and a script
          atom(body, u"<!-- <p>注释</p> -->");
          atom(body, u"<script>var s = '<br>' + '<p>';</script>");
          break;
        case 'w':  // blanks between blocks
          blanks(body, 1 + pick(6));
          break;
      }
    }
    return body;
  }

 private:
  std::size_t pick(std::size_t n) {
    return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
  }

  // Tags one after the other, which a cut may separate but not enter; `shows` when the first one
  // shows something of its own.
  void markup(GeneratedBody& body, std::u16string_view tags, bool shows = false) {
    for (std::size_t i = 0; i < tags.size(); ++i) {
      body.text += tags[i];
      body.shows.push_back(shows && i == 0);
      body.cutAllowed.push_back(i + 1 == tags.size() || (tags[i] == u'>' && tags[i + 1] == u'<'));
    }
  }
  // A piece that no cut may enter at all (a comment, a script, a reference, a character).
  void atom(GeneratedBody& body, std::u16string_view piece, bool shows = false) {
    for (std::size_t i = 0; i < piece.size(); ++i) {
      body.text += piece[i];
      body.shows.push_back(shows && i == 0);
      body.cutAllowed.push_back(i + 1 == piece.size());
    }
  }
  void character(GeneratedBody& body, char16_t c, bool shows) {
    body.text += c;
    body.shows.push_back(shows);
    body.cutAllowed.push_back(true);
  }
  void text(GeneratedBody& body, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t k = pick(8);
      character(body, k == 0 ? u' ' : static_cast<char16_t>(u'a' + pick(26)), k != 0);
    }
  }
  void chinese(GeneratedBody& body, std::size_t n) {
    static constexpr std::u16string_view kText = u"今天上午北京市召开新闻发布会，记者从会上获悉。";
    for (std::size_t i = 0; i < n; ++i) character(body, kText[pick(kText.size())], true);
  }
  void blanks(GeneratedBody& body, std::size_t n) {
    static constexpr std::u16string_view kBlanks = u" \r\n\t\u3000";
    for (std::size_t i = 0; i < n; ++i) character(body, kBlanks[pick(kBlanks.size())], false);
  }

  std::mt19937 random_;
};

}  // namespace vaxor::test
