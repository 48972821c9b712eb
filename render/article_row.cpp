/*
 * Builds the select list of the article list query from a column set and serves the query's rows
 * by column. open runs the query and maps each selected column to its field. operator[] reads the
 * current row from a batch fetched with getRows at the current index. A column the query did not
 * select comes from a second query for the whole row, keyed by ArticleID and kept until the
 * current index changes. open comes before moveTo and any read.
 */
#include "render/article_row.h"

#include <array>

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"

namespace vaxor::render {
namespace {

constexpr std::array<std::u16string_view, kArticleColumnCount> kColumnNames = {
    u"ArticleID",      u"Classid",       u"InfoType", u"Title",    u"SubTitle",
    u"TitleFontColor", u"TitleFontType", u"Summary",  u"Content",  u"Author",
    u"CopyFrom",       u"UpdateTime",    u"Hits",     u"Stars",    u"IncludePic",
    u"DefaultPicUrl",  u"UploadFiles",   u"filename", u"filepath", u"othertext",
    u"LayoutPath"};

// Rows read from the engine at a time: a page of a list, or a whole short list, in one read.
constexpr int64_t kBatch = 64;

std::size_t indexOf(ArticleColumn column) {
  return static_cast<std::size_t>(column);
}

}  // namespace

std::u16string articleSelectList(const ArticleColumns& columns) {
  std::u16string list = u"A.ArticleID";
  // Starts at 1 because ArticleID, index 0, is always written first, so it is never listed twice.
  for (std::size_t i = 1; i < kArticleColumnCount; ++i) {
    if (!columns[i]) continue;
    list += u",A.";
    list += kColumnNames[i];
  }
  return list;
}

ArticleRows::ArticleRows(db::Connection& site, const ArticleColumns& columns)
    : site_(site), columns_(columns), placeOf_(kArticleColumnCount, -1) {
  // ArticleID must be selected, because the whole-row query reads the current key through the
  // batch.
  columns_.set(indexOf(ArticleColumn::ArticleID));
}

ArticleRows::~ArticleRows() = default;

void ArticleRows::open(const std::u16string& query) {
  list_ = std::make_unique<db::Recordset>();
  list_->open(query, site_, db::kCursorKeyset, db::kLockReadOnly);
  count_ = list_->recordCount();
  selected_.clear();
  for (std::size_t i = 0; i < kArticleColumnCount; ++i) {
    if (!columns_[i]) continue;
    placeOf_[i] = static_cast<int>(selected_.size());
    selected_.push_back(list_->requireColumn(kColumnNames[i]));
  }
  batch_ = Array();
  batchStart_ = 0;
  index_ = 0;
  wholeRowIndex_ = -1;
}

void ArticleRows::moveTo(int64_t index) {
  index_ = index;
}

const Variant& ArticleRows::operator[](ArticleColumn column) {
  const int place = placeOf_[indexOf(column)];
  if (place < 0) {
    if (wholeRowIndex_ != index_) {
      ArticleColumns all;
      all.set();
      // ArticleID is always selected, so this inner read takes the batch path and does not recurse
      // further.
      const std::u16string id = db::sqlIntegerText((*this)[ArticleColumn::ArticleID]);
      wholeRow_ = std::make_unique<db::Recordset>();
      wholeRow_->open(
          u"select " + articleSelectList(all) + u" from Article A where A.ArticleID=" + id, site_);
      wholeRowIndex_ = index_;
    }
    return wholeRow_->field(kColumnNames[indexOf(column)]);
  }
  const int64_t rows = batch_.dims.size() == 2 ? static_cast<int64_t>(batch_.dims[1]) : 0;
  if (index_ < batchStart_ || index_ >= batchStart_ + rows) {
    // Positions are 1-based. With a batch of 64 rows starting at 0, index 64 sets position 65 and
    // the new batch starts at 64. Near the end getRows gives fewer rows, and dims[1] says how
    // many.
    list_->setAbsolutePosition(index_ + 1);
    batch_ = list_->getRows(kBatch, selected_);
    batchStart_ = index_;
  }
  return batch_.at(static_cast<std::size_t>(place), static_cast<std::size_t>(index_ - batchStart_));
}

}  // namespace vaxor::render
