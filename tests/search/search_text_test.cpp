// What the index stores of a text and how a keyword is looked up in it.

#include <gtest/gtest.h>

#include "host/encoding.h"
#include "search/search_text.h"

namespace vaxor::search {
namespace {

// Terms as one line: tokens joined by blanks, "*" after a prefix, terms joined by " | ".
std::string shown(const std::vector<SearchTerm>& terms) {
  std::string out;
  for (const SearchTerm& term : terms) {
    if (!out.empty()) out += " | ";
    for (std::size_t i = 0; i < term.tokens.size(); ++i) {
      out += (i ? " " : "") + term.tokens[i];
    }
    if (term.prefix) out += "*";
  }
  return out;
}

TEST(SearchText, IndexTokensArePairsOfChineseCharactersAndFoldedWords) {
  struct Case {
    const char* text;
    const char* tokens;
  } cases[] = {
      {"北京奥运", "北京 京奥 奥运 运"},
      {"京", "京"},
      {"iPhone 3G手机发布", "iphone 3g 手机 机发 发布 布"},
      {"ＭＰ３播放器，２００８年", "mp3 播放 放器 器 2008 年"},
      {"Café Ωmega", "café ωmega"},
      {"日本のアニメ", "日本 本の のア アニ ニメ メ"},
      {"«—» !!", ""},
      // A character beyond the basic plane is one character, not two halves.
      {"\xF0\xA0\x80\x80\xE5\x9D\x97", "\xF0\xA0\x80\x80\xE5\x9D\x97 \xE5\x9D\x97"},
  };
  for (const Case& c : cases) EXPECT_EQ(indexTokens(fromUtf8(c.text)), c.tokens) << c.text;
}

TEST(SearchText, KeywordTermsMatchTheTextContainingThem) {
  struct Case {
    const char* keyword;
    const char* terms;
  } cases[] = {
      // Two characters: one pair, found wherever the pair stands.
      {"奥运", "奥运"},
      // The run's last character is asked for only where more of the term follows it.
      {"北京奥运", "北京 京奥 奥运"},
      {"奥运2008", "奥运 运 2008*"},
      // One character: the beginning of any token.
      {"京", "京*"},
      {"的iPhone", "的 iphone*"},
      // Separators part the terms; every term must be found.
      {"  北京，奥运  iPod ", "北京 | 奥运 | ipod*"},
      {"<script>", "script*"},
      {"\" OR {Content}:*", "or* | content*"},
      {"，。！", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(searchTerms(fromUtf8(c.keyword))), c.terms) << c.keyword;
}

TEST(SearchText, KeywordPiecesAreTheTermsAsTyped) {
  std::vector<std::u16string> pieces = keywordPieces(u" 北京，奥运 iPod ");
  EXPECT_EQ(pieces, (std::vector<std::u16string>{u"北京", u"奥运", u"iPod"}));
  EXPECT_TRUE(keywordPieces(u"，。").empty());
}

TEST(SearchText, PlainTextDropsMarkupScriptsAndPageMarks) {
  struct Case {
    const char* html;
    const char* text;
  } cases[] = {
      {"<p class='x'>北京</p><P>奥运</P>", " 北京  奥运 "},
      {"a<script type=\"text/javascript\">var s='<b>';</script>b", "a b"},
      {"<STYLE>p{color:red}</STYLE>c", " c"},
      {"上页[NextPage]下页", "上页 下页"},
      {"&lt;b&gt; &amp;&nbsp;&#20013;&#x6587; &bogus; & x", "<b> & 中文 &bogus; & x"},
      {"1 < 2 and <!-- note --> 3", "1 < 2 and   3"},
      {"unclosed <a href='", "unclosed  "},
  };
  for (const Case& c : cases) EXPECT_EQ(toUtf8(plainText(fromUtf8(c.html))), c.text) << c.html;
}

}  // namespace
}  // namespace vaxor::search
