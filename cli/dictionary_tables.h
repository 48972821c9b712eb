#pragma once
// Fills the segmentation dictionaries of a new site (KeyWordLibrary, KeyWordPhoneticize) from
// data that Debian ships: the word list of python3-jieba and the readings of the Unicode Han
// database in unicode-data.

#include <cstddef>
#include <filesystem>
#include <string>

namespace vaxor::cli {

struct DictionaryFiles {
  std::filesystem::path words = "/usr/lib/python3/dist-packages/jieba/dict.txt";
  // Read as it is, or decompressed when it ends in ".bz2".
  std::filesystem::path readings = "/usr/share/unicode/Unihan_Readings.txt.bz2";
};

struct DictionaryCounts {
  std::size_t words = 0;
  std::size_t readings = 0;
};

// Adds the rows to the site database `file`, in one transaction. Throws DictionaryError with a
// message naming the missing or unreadable file and the package that ships it.
DictionaryCounts fillDictionaryTables(const std::filesystem::path& file,
                                      const DictionaryFiles& sources);

struct DictionaryError {
  std::string message;
};

}  // namespace vaxor::cli
