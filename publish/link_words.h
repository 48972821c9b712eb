#pragma once
// Link words: an article that asks for them gets the first occurrence of each word of table
// LinkWord linked to the word's address. The words are taken in the order given (longest first
// when sorted descending), and a word is only linked where it stands in the body's text: never
// inside a tag, a comment, a script, an existing link or a word linked before, so that a word that
// also appears in an address or an alt text cannot break the markup.

#include <span>
#include <string>
#include <string_view>

namespace vaxor::publish {

struct LinkWord {
  std::u16string word;
  std::u16string url;
};

std::u16string linkWords(std::u16string_view body, std::span<const LinkWord> words);

}  // namespace vaxor::publish
