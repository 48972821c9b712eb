/*
 * Dictionaries must be filled through addWord and addReading before any lookup. SplitMM trims and
 * filters markup, lets TrimSymbol cut the text into blank-separated runs, and passes each long run
 * without letters or digits to SplitEngine in slices of at most 250 characters. It then removes
 * stop characters that are followed by a blank. FindNewWord and GetIndexText take that
 * blank-separated output and consult the same tables through GetPhoneticize and filed. A word's
 * key is the first letters of the readings of its first two characters.
 */
#pragma once
// A literal, slow segmenter for comparison: the dictionaries as texts of "|||word|||" blocks per
// key searched with InStr, the character classes read through the runtime's Asc, and recursion
// exactly as the steps go. Where the system mends a step, the mend is written here in the same
// literal way: a Chinese character without a reading is passed over like one that starts no
// word, and a segment that is a dictionary word keeps its last character.
//
// Like the system it loads only readings of one-character texts.

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "markup/html_filters.h"
#include "host/regexp/regexp.h"
#include "host/runtime.h"

namespace vaxor::test::reference {


// A word counts as filed when "|||word|||" occurs anywhere in its key's text, so bars inside
// stored words can make other words match.
struct Dictionaries {
  std::unordered_map<std::u16string, std::u16string> words;   // key -> blocks
  std::unordered_map<std::u16string, std::u16string> pinyin;  // character -> reading

  // Rows in load order; nullopt is a database null.
  void addWord(const std::optional<std::u16string>& key, const std::optional<std::u16string>& word);
  void addReading(const std::optional<std::u16string>& character,
                  const std::optional<std::u16string>& reading);
};

// Declared ahead because isDictionaryWord needs it.
inline std::u16string GetPhoneticize(const Dictionaries& d, const std::u16string& word);

namespace detail {

using namespace vaxor::rt;
using vaxor::markup::applyHtmlFilterList;

inline int ulng(int code) { return code < 0 ? code + 65536 : code; }
// The code is Asc taken unsigned; every threshold below (129, 0xB0A1, 0xF8FF) compares against
// this value.
inline int code(const std::u16string& c) { return ulng(Asc(c)); }
inline bool singleByteWord(int c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         std::u16string_view(u"@.%#:/\\&").find(static_cast<char16_t>(c)) != std::u16string::npos;
}
// Two per character, so minlen 2 against LenB means one character.
inline int LenB(const std::u16string& s) { return 2 * Len(s); }

inline bool has(const std::unordered_map<std::u16string, std::u16string>& m, const std::u16string& k) {
  return m.find(k) != m.end();
}
inline std::u16string text(const std::unordered_map<std::u16string, std::u16string>& m,
                    const std::u16string& k) {
  auto it = m.find(k);
  return it == m.end() ? u"" : it->second;
}
inline bool filed(const Dictionaries& d, const std::u16string& key, const std::u16string& word) {
  // InStr is 1-based, so any position above 0 is a hit. For example, the row 中|||国 under zg makes
  // both 中 and 国 filed there.
  return InStr(text(d.words, key), u"|||" + word + u"|||") > 0;
}
inline bool isDictionaryWord(const Dictionaries& d, const std::u16string& w) {
  // The word needs two or more characters and a reading for its second one before it is looked up
  // under its key.
  return Len(w) > 1 && has(d.pinyin, Mid(w, 2, 1)) && filed(d, GetPhoneticize(d, w), w);
}

}  // namespace detail

using namespace detail;

inline void Dictionaries::addWord(const std::optional<std::u16string>& key,
                           const std::optional<std::u16string>& word) {
  // Rows with a null key are skipped. A null word adds the empty block "||||||", and repeats
  // append again.
  if (!key) return;
  words[*key] += u"|||" + word.value_or(u"") + u"|||";
}

inline void Dictionaries::addReading(const std::optional<std::u16string>& character,
                              const std::optional<std::u16string>& reading) {
  // Only one-unit texts get a reading, so a character beyond the basic plane gets none.
  // try_emplace keeps the first reading seen for a character.
  if (!character || character->size() != 1) return;
  pinyin.try_emplace(*character, reading.value_or(u""));
}

inline std::optional<std::u16string> TrimSymbol(std::u16string str) {
  str = Trim(str);
  if (str.empty()) return std::nullopt;
  std::u16string out;
  for (int i = 1; i <= Len(str); ++i) {
    const std::u16string ch = Mid(str, i, 1);
    const int c = code(ch);
    const int last = out.empty() ? -1 : code(Right(out, 1));
    // Word characters below 129 stay in the run, with a blank put in after a higher character. Any
    // other one becomes a single blank, never at the start and never doubled.
    if (c < 129) {
      if (singleByteWord(c)) {
        if (last >= 129) out += u" ";
        out += ch;
      } else if (!out.empty() && Right(out, 1) != u" ") {
        out += u" ";
      }
      continue;
    }
    if (last >= 0 && last < 129 && Right(out, 1) != u" ") out += u" ";
    // Codes from 129 to below 0xB0A1 separate runs, except 《 and 》, which stay with a blank on
    // their outer side. Codes from 0xF8FF up are dropped without leaving a blank.
    if (c < 0xB0A1) {
      if (ch == u"《") {
        out += u" 《";
      } else if (ch == u"》") {
        out += u"》 ";
      } else if (!out.empty() && Right(out, 1) != u" ") {
        out += u" ";
      }
    } else if (c < 0xF8FF) {
      out += ch;
    }
  }
  return out;
}

inline std::u16string SplitEngine(const Dictionaries& d, std::u16string str, int minlen) {
  if (minlen == 0) minlen = 2;
  if (LenB(str) < minlen) return str;
  const std::u16string c1 = Mid(str, 1, 1), c2 = Mid(str, 2, 1);
  std::u16string out;
  // When either of the first two characters lacks a reading, the text is returned as is if the
  // missing one is absent or outside the kept range. Otherwise its first character is emitted with
  // no blank.
  if (!has(d.pinyin, c1) || !has(d.pinyin, c2)) {
    const std::u16string missing = has(d.pinyin, c1) ? c2 : c1;
    if (missing.empty() || code(missing) < 0xB0A1 || code(missing) >= 0xF8FF) return str;
    // Mended: as a character that starts no word.
    out = Left(str, 1);
    str = Mid(str, 2);
    return out + (Len(str) >= minlen ? SplitEngine(d, str, minlen) : str);
  }
  // For example, readings zhong and guo give the key zg.
  const std::u16string key = Left(text(d.pinyin, c1), 1) + Left(text(d.pinyin, c2), 1);
  if (has(d.words, key)) {
    // The longest match comes first, from 7 characters down to minlen. A hit is set apart by
    // blanks, and the rest is split again only while more than minlen characters remain.
    for (int n = 7; n >= minlen; --n) {
      if (n > Len(str)) continue;
      const std::u16string w = Left(str, n);
      if (filed(d, key, w)) {
        out = u" " + w;
        str = Mid(str, n + 1);
        return out + u" " + (Len(str) > minlen ? SplitEngine(d, str, minlen) : str);
      }
    }
    // The key exists but no prefix is filed, so the first character joins the output without a
    // blank.
    out = Left(str, 1);
    str = Mid(str, 2);
    return out + (Len(str) >= minlen ? SplitEngine(d, str, minlen) : str);
  }
  // With no key at all, the first character is set off by a blank on each side.
  if (Len(str) > 1) {
    out = u" " + Left(str, 1);
    str = Mid(str, 2);
  }
  return out + u" " + (Len(str) >= minlen ? SplitEngine(d, str, minlen) : str);
}

inline std::u16string SplitMM(const Dictionaries& d, std::u16string keyword, int minlen) {
  if (minlen == 0) minlen = 2;
  keyword = Trim(keyword);
  // With minlen 2, an empty or one-character keyword is returned trimmed.
  if (LenB(keyword) <= minlen) return keyword;
  keyword = applyHtmlFilterList(keyword, u"ALL", {.escapeRemainingLessThan = true});
  const std::optional<std::u16string> runs = TrimSymbol(keyword);
  std::u16string out;
  const auto handle = [&](const std::u16string& t) {
    const bool letters = regex::compile(u"[a-zA-Z0-9]", {.ignoreCase = true, .global = true})->test(t);
    out += u" " + (LenB(t) > minlen && !letters ? SplitEngine(d, t, minlen) : t);
  };
  for (const std::u16string& piece : Split(runs.value_or(u""), u" ")) {
    const std::u16string t = Trim(piece);
    if (Len(t) > 250) {
      // For example, 900 characters go as 250, 250, 250 and 150, and a word that crosses a slice
      // edge is not found.
      for (int at = 1; at <= Len(t); at += 250) handle(Mid(t, at, 250));
    } else {
      handle(t);
    }
  }
  // "(在|的|与|和|或|了) " by " ", mended to keep dictionary words whole.
  std::u16string kept;
  std::size_t copied = 0;
  regex::compile(u"(在|的|与|和|或|了) ", {.ignoreCase = true, .global = true})
      ->scan(out, [&](const regex::MatchView& m) {
        // The segment runs from the previous blank through the stop character. If it is a
        // dictionary word, the match is kept as it stands.
        const std::size_t start = out.rfind(u' ', m.firstIndex());
        const std::u16string segment =
            out.substr(start == std::u16string::npos ? 0 : start + 1,
                       m.firstIndex() + 1 - (start == std::u16string::npos ? 0 : start + 1));
        kept += out.substr(copied, m.firstIndex() - copied);
        kept += isDictionaryWord(d, segment) ? m.value() : u" ";
        copied = m.firstIndex() + m.length();
        return true;
      });
  kept += out.substr(copied);
  // Collapses blank runs. The leading blank added before each run survives.
  return regex::compile(u" {1,}", {.ignoreCase = true, .global = true})->replace(kept, u" ");
}

inline std::u16string GetPhoneticize(const Dictionaries& d, const std::u16string& word) {
  if (word.empty()) return u"";
  std::u16string key;
  // A character without a reading adds nothing, so the key can have one letter or none.
  if (has(d.pinyin, Mid(word, 1, 1))) key += Left(text(d.pinyin, Mid(word, 1, 1)), 1);
  if (Len(word) > 1 && has(d.pinyin, Mid(word, 2, 1))) {
    key += Left(text(d.pinyin, Mid(word, 2, 1)), 1);
  }
  return key;
}

inline std::u16string FindNewWord(const Dictionaries& d, const std::u16string& spwords) {
  std::u16string out;
  for (const std::u16string& piece : Split(spwords, u" ")) {
    const std::u16string w = Trim(piece);
    // Skips single characters and numbers. A word is reported when its second character has a
    // reading but the word is not filed.
    if (Len(w) <= 1 || IsNumeric(Variant(w))) continue;
    if (has(d.pinyin, Mid(w, 2, 1)) && !filed(d, GetPhoneticize(d, w), w)) out += u" " + w;
  }
  return out;
}

inline std::u16string GetIndexText(const Dictionaries& d, const std::u16string& okstrin, int iMode) {
  std::vector<std::u16string> words;
  std::vector<int> counts;
  std::map<std::u16string, std::size_t> at;
  for (const std::u16string& piece : Split(Trim(okstrin), u" ")) {
    const std::u16string w = Trim(piece);
    // Drops pieces that start with & or are longer than 255. single means a first character with
    // code 128 or less.
    if (Left(w, 1) == u"&" || Len(w) > 255) continue;
    const bool single = !w.empty() && code(Left(w, 1)) <= 128;
    const bool keep = iMode == -1   ? single
                      : iMode == -2 ? isDictionaryWord(d, w)
                      : iMode == -3 ? single || isDictionaryWord(d, w)
                                    : true;
    if (!keep) continue;
    // Counts follow first appearance. A repeated word raises the count at its first slot.
    auto [it, added] = at.try_emplace(w, words.size());
    if (added) {
      words.push_back(w);
      counts.push_back(0);
    }
    ++counts[it->second];
  }
  // The partition sort, recursive as written.
  const auto sort = [&](auto& self, int low, int hi) -> void {
    if (low >= hi) return;
    int lo = low, h = hi;
    // The pivot is the middle value. The inner loops stop at lo reaching hi and h reaching low.
    const int pivot = counts[static_cast<std::size_t>((low + hi) / 2)];
    while (lo <= h) {
      while (counts[static_cast<std::size_t>(lo)] > pivot && lo < hi) ++lo;
      while (counts[static_cast<std::size_t>(h)] < pivot && h > low) --h;
      if (lo <= h) {
        std::swap(words[static_cast<std::size_t>(lo)], words[static_cast<std::size_t>(h)]);
        std::swap(counts[static_cast<std::size_t>(lo)], counts[static_cast<std::size_t>(h)]);
        ++lo;
        --h;
      }
    }
    if (low < h) self(self, low, h);
    if (lo < hi) self(self, lo, hi);
  };
  sort(sort, 0, static_cast<int>(words.size()) - 1);
  std::u16string out;
  for (const std::u16string& w : words) out += w + u" ";
  return out;
}

}  // namespace vaxor::test::reference
