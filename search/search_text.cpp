#include "search/search_text.h"

#include <cstdint>

namespace vaxor::search {
namespace {

constexpr std::u16string_view kPageMark = u"[NextPage]";

enum class Kind { Separator, Chinese, Word };

// One character of the text: a code point, and what kind of token it belongs to. Word
// characters come back folded (ASCII in lower case, full-width forms as ASCII).
struct Character {
  char32_t code;
  Kind kind;
};

bool isChinese(char32_t c) {
  return (c >= 0x3040 && c <= 0x30FF) ||    // kana
         (c >= 0x3005 && c <= 0x3007) ||    // 々 〆 〇
         (c >= 0x3400 && c <= 0x4DBF) ||    // extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||    // unified ideographs
         (c >= 0xAC00 && c <= 0xD7AF) ||    // hangul
         (c >= 0xF900 && c <= 0xFAFF) ||    // compatibility ideographs
         (c >= 0x20000 && c <= 0x3FFFF);    // extensions B and on
}

Character classify(char32_t c) {
  if (c >= 0xFF10 && c <= 0xFF5A) c -= 0xFEE0;  // full-width digits and letters
  if (c < 0x80) {
    if (c >= 'A' && c <= 'Z') return {c + 32, Kind::Word};
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return {c, Kind::Word};
    return {c, Kind::Separator};
  }
  if (isChinese(c)) return {c, Kind::Chinese};
  // Letters of the Latin, Greek and Cyrillic scripts make words too; their common capitals
  // fold to small letters.
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9) ||
      (c >= 0x410 && c <= 0x42F)) {
    return {c + 0x20, Kind::Word};
  }
  if (c >= 0x400 && c <= 0x40F) return {c + 0x50, Kind::Word};
  if ((c >= 0xDF && c <= 0x24F && c != 0xF7) || (c >= 0x370 && c <= 0x4FF)) {
    return {c, Kind::Word};
  }
  return {c, Kind::Separator};
}

// The code point at `i`, advancing `i` past it; a lone surrogate is itself.
char32_t nextCode(std::u16string_view text, std::size_t& i) {
  char16_t c = text[i++];
  if (c >= 0xD800 && c <= 0xDBFF && i < text.size() && text[i] >= 0xDC00 && text[i] <= 0xDFFF) {
    return 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i++] - 0xDC00);
  }
  return c;
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A run of Chinese characters, or one word.
struct Element {
  Kind kind = Kind::Separator;
  std::u32string chinese;
  std::string word;  // UTF-8, folded
};

void appendPair(std::string& out, char32_t first, char32_t second) {
  appendUtf8(out, first);
  appendUtf8(out, second);
}

// Walks a text element by element. `element(e)` gets each run and word; `pieceEnded()` is called
// where a separator (or the end) closes a piece of text, so that the keyword reader can close a
// term there.
template <class OnElement, class OnPieceEnd>
void forEachElement(std::u16string_view text, OnElement&& element, OnPieceEnd&& pieceEnded) {
  Element current;
  auto close = [&] {
    if (current.kind == Kind::Separator) return;
    element(current);
    current.chinese.clear();
    current.word.clear();
    current.kind = Kind::Separator;
  };
  for (std::size_t i = 0; i < text.size();) {
    const Character c = classify(nextCode(text, i));
    if (c.kind != current.kind) close();
    if (c.kind == Kind::Separator) {
      pieceEnded();
      continue;
    }
    current.kind = c.kind;
    if (c.kind == Kind::Chinese) {
      current.chinese += c.code;
    } else {
      appendUtf8(current.word, c.code);
    }
  }
  close();
  pieceEnded();
}

bool startsWithIgnoringCase(std::u16string_view text, std::size_t at, std::u16string_view lower) {
  if (text.size() - at < lower.size()) return false;
  for (std::size_t k = 0; k < lower.size(); ++k) {
    char16_t c = text[at + k];
    if (c >= u'A' && c <= u'Z') c += 32;
    if (c != lower[k]) return false;
  }
  return true;
}

bool isAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The end of the tag that starts at `at` ("<" included): past its ">", or the end of the text.
// For script and style elements, past their closing tag.
std::size_t tagEnd(std::u16string_view html, std::size_t at) {
  for (std::u16string_view element : {u"script", u"style"}) {
    if (startsWithIgnoringCase(html, at + 1, element)) {
      std::u16string closing = u"</" + std::u16string(element);
      for (std::size_t k = html.find(u'<', at + 1); k != std::u16string_view::npos;
           k = html.find(u'<', k + 1)) {
        if (startsWithIgnoringCase(html, k, closing)) {
          std::size_t gt = html.find(u'>', k);
          return gt == std::u16string_view::npos ? html.size() : gt + 1;
        }
      }
      return html.size();
    }
  }
  std::size_t gt = html.find(u'>', at);
  return gt == std::u16string_view::npos ? html.size() : gt + 1;
}

// Decodes the entity at `at` ("&" included) into `out`; returns where the text goes on, or `at`
// when it is no entity this reader knows.
std::size_t decodeEntity(std::u16string_view html, std::size_t at, std::u16string& out) {
  std::size_t semicolon = html.find(u';', at);
  if (semicolon == std::u16string_view::npos || semicolon - at > 10) return at;
  std::u16string_view name = html.substr(at + 1, semicolon - at - 1);
  static constexpr std::pair<std::u16string_view, char16_t> kNamed[] = {
      {u"nbsp", u' '}, {u"amp", u'&'}, {u"lt", u'<'}, {u"gt", u'>'}, {u"quot", u'"'},
      {u"apos", u'\''}, {u"middot", u'·'}, {u"ldquo", u'“'}, {u"rdquo", u'”'}};
  for (const auto& [entity, c] : kNamed) {
    if (name == entity) {
      out += c;
      return semicolon + 1;
    }
  }
  if (name.size() < 2 || name[0] != u'#') return at;
  const bool hex = name[1] == u'x' || name[1] == u'X';
  uint32_t code = 0;
  for (std::size_t k = hex ? 2 : 1; k < name.size(); ++k) {
    char16_t d = name[k];
    uint32_t digit;
    if (d >= u'0' && d <= u'9') {
      digit = d - u'0';
    } else if (hex && ((d >= u'a' && d <= u'f') || (d >= u'A' && d <= u'F'))) {
      digit = (d | 0x20) - u'a' + 10;
    } else {
      return at;
    }
    code = code * (hex ? 16 : 10) + digit;
    if (code > 0x10FFFF) return at;
  }
  if (code == 0 || (code >= 0xD800 && code <= 0xDFFF)) return at;
  if (code < 0x10000) {
    out += static_cast<char16_t>(code);
  } else {
    out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
  }
  return semicolon + 1;
}

}  // namespace

std::u16string plainText(std::u16string_view html) {
  std::u16string out;
  out.reserve(html.size());
  for (std::size_t i = 0; i < html.size();) {
    const char16_t c = html[i];
    if (c == u'<' && i + 1 < html.size() &&
        (isAsciiLetter(html[i + 1]) || html[i + 1] == u'/' || html[i + 1] == u'!' ||
         html[i + 1] == u'?')) {
      i = tagEnd(html, i);
      out += u' ';
    } else if (c == u'&') {
      std::size_t next = decodeEntity(html, i, out);
      if (next == i) {
        out += c;
        ++i;
      } else {
        i = next;
      }
    } else if (c == u'[' && html.substr(i, kPageMark.size()) == kPageMark) {
      i += kPageMark.size();
      out += u' ';
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

std::string indexTokens(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 4);
  auto separate = [&] {
    if (!out.empty()) out += ' ';
  };
  forEachElement(
      text,
      [&](const Element& e) {
        if (e.kind == Kind::Word) {
          separate();
          out += e.word;
          return;
        }
        for (std::size_t k = 0; k + 1 < e.chinese.size(); ++k) {
          separate();
          appendPair(out, e.chinese[k], e.chinese[k + 1]);
        }
        separate();
        appendUtf8(out, e.chinese.back());
      },
      [] {});
  return out;
}

std::vector<SearchTerm> searchTerms(std::u16string_view keyword) {
  std::vector<SearchTerm> terms;
  std::vector<Element> piece;
  forEachElement(
      keyword, [&](const Element& e) { piece.push_back(e); },
      [&] {
        if (piece.empty()) return;
        SearchTerm term;
        for (std::size_t i = 0; i < piece.size(); ++i) {
          const Element& e = piece[i];
          const bool last = i + 1 == piece.size();
          if (e.kind == Kind::Word) {
            term.tokens.push_back(e.word);
            term.prefix = last;
            continue;
          }
          for (std::size_t k = 0; k + 1 < e.chinese.size(); ++k) {
            std::string pair;
            appendPair(pair, e.chinese[k], e.chinese[k + 1]);
            term.tokens.push_back(std::move(pair));
          }
          // The run's last character alone stands in the index after its pairs; the term asks
          // for it where something follows it in the term, or where it is the whole run (and
          // then, at the end, as the beginning of any token: the character anywhere in a run).
          if (!last || e.chinese.size() == 1) {
            std::string single;
            appendUtf8(single, e.chinese.back());
            term.tokens.push_back(std::move(single));
          }
          term.prefix = last && e.chinese.size() == 1;
        }
        terms.push_back(std::move(term));
        piece.clear();
      });
  return terms;
}

std::vector<std::u16string> keywordPieces(std::u16string_view keyword) {
  std::vector<std::u16string> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i < keyword.size();) {
    const std::size_t at = i;
    if (classify(nextCode(keyword, i)).kind != Kind::Separator) continue;
    if (at > start) pieces.emplace_back(keyword.substr(start, at - start));
    start = i;
  }
  if (keyword.size() > start) pieces.emplace_back(keyword.substr(start));
  return pieces;
}

}  // namespace vaxor::search
