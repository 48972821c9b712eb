#include "publish/markup_cuts.h"

#include <algorithm>
#include <array>
#include <string>

namespace vaxor::publish {
namespace {

// Elements that show something of their own, text or not.
constexpr std::array<std::u16string_view, 9> kShowing = {
    u"img", u"embed", u"object", u"iframe", u"video", u"audio", u"input", u"select", u"textarea"};

// How far a quoted attribute value may run before the quote is taken for a stray one; keeps the
// scan linear on bodies full of unbalanced quotes.
constexpr std::size_t kLongestQuotedValue = 2048;

bool isAsciiLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isAsciiAlnum(char16_t c) {
  return isAsciiLetter(c) || (c >= u'0' && c <= u'9');
}
char16_t lower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool showsItself(std::u16string_view name) {
  return std::find(kShowing.begin(), kShowing.end(), name) != kShowing.end();
}

bool isBlank(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\u3000' || c == u'\u00A0';
}

// The first occurrence of `needle` (lower-case ASCII) at or after `from`, ignoring case.
std::size_t findIgnoringCase(std::u16string_view text, std::u16string_view needle,
                             std::size_t from) {
  for (std::size_t i = from; i + needle.size() <= text.size(); ++i) {
    std::size_t j = 0;
    while (j < needle.size() && lower(text[i + j]) == needle[j]) ++j;
    if (j == needle.size()) return i;
  }
  return std::u16string_view::npos;
}

// The ">" that ends the tag opening at `open`, quotes respected; npos when the tag never ends.
std::size_t tagEnd(std::u16string_view body, std::size_t open) {
  char16_t quote = 0;
  std::size_t quoteStart = 0;
  for (std::size_t i = open + 1; i < body.size(); ++i) {
    char16_t c = body[i];
    if (quote) {
      if (c == quote)
        quote = 0;
      else if (i - quoteStart > kLongestQuotedValue)
        break;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
      quoteStart = i;
    } else if (c == u'>') {
      return i;
    }
  }
  return body.find(u'>', open + 1);
}

struct Tag {
  std::u16string name;  // lower case; empty for declarations and processing instructions
  bool closing = false;
  bool selfClosing = false;
};

Tag readTag(std::u16string_view body, std::size_t open, std::size_t end) {
  Tag tag;
  std::size_t i = open + 1;
  if (body[i] == u'/') {
    tag.closing = true;
    ++i;
  }
  while (i < end && isAsciiAlnum(body[i])) tag.name += lower(body[i++]);
  tag.selfClosing = end > open + 1 && body[end - 1] == u'/';
  return tag;
}

// The ranges of forbidden cuts, as a difference array over cut positions: a range (a, b] adds 1
// from a + 1 through b.
class Forbidden {
 public:
  explicit Forbidden(std::size_t length) : diff_(length + 2, 0) {}
  void range(std::size_t a, std::size_t b) {
    ++diff_[a + 1];
    --diff_[b + 1];
  }
  std::vector<std::size_t> allowedCuts(std::size_t length) const {
    std::vector<std::size_t> allowed;
    int depth = 0;
    for (std::size_t k = 0; k <= length; ++k) {
      depth += diff_[k];
      if (depth == 0) allowed.push_back(k);
    }
    return allowed;
  }

 private:
  std::vector<int> diff_;
};

}  // namespace

MarkupCuts::MarkupCuts(std::u16string_view body) {
  const std::size_t n = body.size();
  Forbidden forbidden(n);
  std::size_t i = 0;
  while (i < n) {
    const char16_t c = body[i];
    if (c == u'<' && i + 1 < n &&
        (isAsciiLetter(body[i + 1]) || body[i + 1] == u'/' || body[i + 1] == u'!' ||
         body[i + 1] == u'?')) {
      if (body.substr(i, 4) == u"<!--") {
        std::size_t close = body.find(u"-->", i + 4);
        std::size_t last = close == std::u16string_view::npos ? n - 1 : close + 2;
        forbidden.range(i, last);
        i = last + 1;
        continue;
      }
      std::size_t end = tagEnd(body, i);
      if (end == std::u16string_view::npos) {
        forbidden.range(i, n - 1);
        break;
      }
      forbidden.range(i, end);
      Tag tag = readTag(body, i, end);
      if (!tag.closing && (tag.name == u"script" || tag.name == u"style") && !tag.selfClosing) {
        // Raw text: nothing inside is markup, and nothing inside may be cut.
        std::size_t close = findIgnoringCase(body, u"</" + tag.name, end + 1);
        std::size_t last = close == std::u16string_view::npos ? n - 1 : tagEnd(body, close);
        if (last == std::u16string_view::npos) last = n - 1;
        forbidden.range(i, last);
        i = last + 1;
        continue;
      }
      if (!tag.closing && showsItself(tag.name)) visible_.push_back(i);
      i = end + 1;
    } else if (c == u'&') {
      std::size_t j = i + 1;
      while (j < n && j - i <= 32 && (isAsciiAlnum(body[j]) || body[j] == u'#')) ++j;
      if (j < n && j > i + 1 && body[j] == u';') forbidden.range(i, j);
      visible_.push_back(i);
      i = j > i + 1 ? j : i + 1;
    } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && body[i + 1] >= 0xDC00 &&
               body[i + 1] <= 0xDFFF) {
      forbidden.range(i, i + 1);
      visible_.push_back(i);
      i += 2;
    } else {
      if (!isBlank(c)) visible_.push_back(i);
      ++i;
    }
  }
  allowed_ = forbidden.allowedCuts(n);
}

bool MarkupCuts::allows(std::size_t k) const {
  return std::binary_search(allowed_.begin(), allowed_.end(), k);
}

std::size_t MarkupCuts::nextAllowed(std::size_t k) const {
  auto it = std::lower_bound(allowed_.begin(), allowed_.end(), k);
  return it == allowed_.end() ? allowed_.back() : *it;
}

std::size_t MarkupCuts::previousAllowed(std::size_t k) const {
  auto it = std::upper_bound(allowed_.begin(), allowed_.end(), k);
  return it == allowed_.begin() ? 0 : *(it - 1);
}

bool MarkupCuts::shows(std::size_t a, std::size_t b) const {
  auto it = std::lower_bound(visible_.begin(), visible_.end(), a);
  return it != visible_.end() && *it < b;
}

}  // namespace vaxor::publish
