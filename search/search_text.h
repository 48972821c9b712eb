#pragma once
// The text the search index holds and the way a keyword is looked up in it. Chinese has no
// blanks between words, so every pair of neighbouring Chinese characters is a token of its own
// (北京奥运 gives 北京, 京奥, 奥运), and the last character of a run stands alone as well, so that
// a search for one character finds it anywhere. Latin letters and digits make words, compared
// without case; full-width letters and digits count as their ASCII forms. Everything else
// separates tokens.
//
// A keyword is cut the same way into terms (at blanks); an article matches when every term's
// tokens stand in it one after the other, which for Chinese is exactly "the text contains the
// term". The last Latin word of a term matches any word it begins ("ipho" finds "iPhone").

#include <string>
#include <string_view>
#include <vector>

namespace vaxor::search {

// The readable text of stored HTML: tags dropped (the contents of script and style elements
// with them), the common entities decoded, the manual page mark "[NextPage]" dropped. Each tag
// or mark becomes one blank.
std::u16string plainText(std::u16string_view html);

// The tokens of a text, in UTF-8, separated by single blanks: what the index stores.
std::string indexTokens(std::u16string_view text);

// One term of a keyword: its tokens in order, and whether the last one matches as a prefix.
struct SearchTerm {
  std::vector<std::string> tokens;
  bool prefix = false;
};
// The terms of a keyword; empty when it holds no letter, digit or Chinese character.
std::vector<SearchTerm> searchTerms(std::u16string_view keyword);
// The same terms as typed (the text between separators), for a scan of the text and for marking
// the keyword in what is shown.
std::vector<std::u16string> keywordPieces(std::u16string_view keyword);

}  // namespace vaxor::search
