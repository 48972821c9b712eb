#pragma once
// An article row as its page shows it: author and source as links where they carry an address,
// blanks for what is missing, the body with its link words and site path, pictures or the
// "no picture" image, and the titles escaped so that stored markup shows as text.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/variant.h"
#include "publish/link_words.h"

namespace vaxor::db {
class Recordset;
}  // namespace vaxor::db

namespace vaxor::publish {

// The columns of the article selection, looked up once per batch.
struct ArticleColumns {
  explicit ArticleColumns(db::Recordset& rs);
  int id, classId, infoType, title, subTitle, content, summary, keywords, author, copyFrom, editor,
      updateTime, stars, defaultPic, infoPic, uploadFiles, paginationType, maxChars, fileName,
      folder, layoutPath, isLink, language, otherText, published;
};

struct ArticleValues {
  // Reads the current row; the body is finished by prepareBody.
  ArticleValues(db::Recordset& rs, const ArticleColumns& columns, const std::u16string& sitePath);

  Variant id, classId, infoType;
  std::u16string title;     // wrapped at 255 and escaped
  std::u16string subTitle;  // trimmed, wrapped and escaped
  std::u16string author, copyFrom, editor, summary;
  std::u16string content;  // as stored
  std::u16string body;     // as shown, once prepared
  bool linksWords = false;
  Variant keywords, updateTime, stars;
  std::u16string defaultPic, infoPic;  // or the "no picture" image
  Variant storedDefaultPic, storedInfoPic, uploadFiles;
  Variant paginationType, maxChars, fileName, folder, layoutPath, otherText;
  int32_t language = 0;

  // Links the words in the body when the article asks for it (`words` may then be empty), and
  // puts in the site path.
  void prepareBody(std::span<const LinkWord> words, const std::u16string& sitePath);
  // The kind's extra fields; ScriptError 9 when the kind needs `needed` of them and the text
  // has fewer (or no "|" at all).
  std::vector<std::u16string> otherParts(std::size_t needed) const;
};

// A title as the article page shows it: entities decoded, cut into lines of 255 width units when
// it is that long, and escaped like the titles of the lists.
std::u16string pageTitle(const Variant& stored);

}  // namespace vaxor::publish
