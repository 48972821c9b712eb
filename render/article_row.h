#pragma once
// The columns of Article that article list items show, and the rows of the list query as the
// items read them. The list query selects only the columns the item template uses, and its rows
// are read a batch at a time with all of those columns at once; an item whose own texts hold
// further tags (a title that holds a body tag) reads the rest of its row on demand.

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/variant.h"

namespace vaxor::db {
class Connection;
class Recordset;
}  // namespace vaxor::db

namespace vaxor::render {

enum class ArticleColumn : uint8_t {
  ArticleID,
  Classid,
  InfoType,
  Title,
  SubTitle,
  TitleFontColor,
  TitleFontType,
  Summary,
  Content,
  Author,
  CopyFrom,
  UpdateTime,
  Hits,
  Stars,
  IncludePic,
  DefaultPicUrl,
  UploadFiles,
  filename,
  filepath,
  othertext,
  LayoutPath,
};
inline constexpr std::size_t kArticleColumnCount = 21;

using ArticleColumns = std::bitset<kArticleColumnCount>;

// "A.ArticleID,A.Title,..." for the list query; ArticleID is always among them.
std::u16string articleSelectList(const ArticleColumns& columns);

// The current row of a list as the item values read it, by article column. The product list
// gives its own rows in this form, its columns standing in for the article columns they share a
// meaning with.
class ListRow {
 public:
  virtual const Variant& operator[](ArticleColumn column) = 0;

 protected:
  ~ListRow() = default;
};

class ArticleRows final : public ListRow {
 public:
  // `columns` are those the list query selects.
  ArticleRows(db::Connection& site, const ArticleColumns& columns);
  ~ArticleRows();

  // Runs the list query (keyset, read-only); a query open before is closed.
  void open(const std::u16string& query);
  int64_t count() const { return count_; }
  // Makes the row `index` (from 0, below count()) the current article.
  void moveTo(int64_t index);
  const Variant& operator[](ArticleColumn column) override;

 private:
  db::Connection& site_;
  ArticleColumns columns_;
  std::vector<int> selected_;  // the list's field of each selected column, in order
  std::vector<int> placeOf_;   // per column: its place in a batch row, -1 if not selected
  std::unique_ptr<db::Recordset> list_;
  int64_t count_ = 0;
  int64_t index_ = 0;
  int64_t batchStart_ = 0;
  Array batch_;  // selected columns x rows from batchStart_
  std::unique_ptr<db::Recordset> wholeRow_;
  int64_t wholeRowIndex_ = -1;
};

}  // namespace vaxor::render
