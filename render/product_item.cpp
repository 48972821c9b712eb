/*
 * Adapts the rows of a product query to the article item interface and supplies the product-only
 * placeholder values. When the query opens, ProductRows resolves each article column to the
 * product column standing in for it, or marks it as Null, and resolves each product column to its
 * field index. Reads then move the recordset to the current row only on demand. ProductItem passes
 * shared placeholders to an ArticleItem over the same rows and answers product ones itself,
 * reading member prices from a second query at most once per product.
 */
#include "render/product_item.h"

#include <array>

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/runtime.h"
#include "render/product_steps.h"

namespace vaxor::render {
namespace {

// The product column standing in for each article column; empty where products have none.
constexpr std::array<std::u16string_view, kArticleColumnCount> kStandIns = {
    u"ProductID",       // ArticleID
    u"ProductClassID",  // Classid
    u"",                // InfoType
    u"ProductName",     // Title
    u"",                // SubTitle
    u"TitleFontColor",  u"TitleFontType",
    u"ProductSummary",  // Summary
    u"ProductDetail",   // Content
    u"Author",
    u"",  // CopyFrom
    u"UpdateTime",      u"Hits",          u"Stars", u"IncludePic",
    u"ProductImgUrl",  // DefaultPicUrl
    u"",               // UploadFiles
    u"filename",        u"filepath",
    u"",  // othertext
    u"LayoutPath",
};

// The order follows the ProductColumn enum, whose values index the resolved list.
constexpr std::array<std::u16string_view, 5> kProductColumns = {
    u"ProductID", u"ProductSaler", u"ProductPlace", u"ProductWeight", u"ProductCurrentPrice"};

}  // namespace

ProductRows::ProductRows(db::Connection& site) : site_(site) {}

ProductRows::~ProductRows() = default;

// Column names are resolved to indexes once here, so later reads go by position. kStandIns must
// line up with the ArticleColumn values.
void ProductRows::open(const std::u16string& query) {
  list_ = std::make_unique<db::Recordset>();
  list_->open(query, site_, db::kCursorKeyset, db::kLockReadOnly);
  // The count is taken once at opening, and count() serves it from then on.
  count_ = list_->recordCount();
  index_ = 0;
  articleColumns_.clear();
  for (std::u16string_view name : kStandIns) {
    // -1 marks an article column that products lack.
    articleColumns_.push_back(name.empty() ? -1 : list_->requireColumn(name));
  }
  productColumns_.clear();
  for (std::u16string_view name : kProductColumns) {
    productColumns_.push_back(list_->requireColumn(name));
  }
}

// moveTo only stores the index, and the recordset moves on the first read of a row only if it sits
// elsewhere. Positions are 1-based, so item 0 is record 1.
const Variant& ProductRows::field(int index) {
  if (list_->absolutePosition() != index_ + 1) list_->setAbsolutePosition(index_ + 1);
  return list_->field(index);
}

const Variant& ProductRows::operator[](ArticleColumn column) {
  const int index = articleColumns_[static_cast<std::size_t>(column)];
  // Article columns with no product counterpart all read as the same Null value.
  return index < 0 ? null_ : field(index);
}

const Variant& ProductRows::operator[](ProductColumn column) {
  return field(productColumns_[static_cast<std::size_t>(column)]);
}

bool ProductItem::start(int64_t number) {
  // Dropping the price table makes the next price request reread it for the new product.
  prices_.reset();
  return common_.start(number);
}

std::u16string ProductItem::price(int32_t level, std::u16string_view placeholder) {
  // The first price placeholder of a product runs one query for all levels; later ones read the
  // map.
  if (!prices_) {
    prices_.emplace();
    db::Recordset rows;
    // The id is turned into integer SQL text before it is joined into the query.
    rows.open(u"select * from EC_Price where productid = " +
                  db::sqlIntegerText(rows_[ProductColumn::ProductID]),
              site_, db::kCursorKeyset, db::kLockReadOnly);
    const int levelColumn = rows.requireColumn(u"UserLevel");
    const int priceColumn = rows.requireColumn(u"Price");
    for (; !rows.eof(); rows.moveNext()) {
      const Variant& userLevel = rows.field(levelColumn);
      // Rows without a level are skipped. For duplicate levels, emplace keeps the first row read.
      if (userLevel.isNull()) continue;
      prices_->emplace(rt::CLng(userLevel), rt::text(rows.field(priceColumn)));
    }
  }
  auto found = prices_->find(level);
  // A level with no price returns the placeholder text itself, leaving the tag in the output.
  return found == prices_->end() ? std::u16string(placeholder) : found->second;
}

std::u16string ProductItem::messageForm() {
  const std::u16string id = rt::text(rows_[ProductColumn::ProductID]);
  // The form posts to the message handler under the CGI path, carrying the product id from the
  // current row and message type 11 in hidden fields.
  return u"<form method=\"post\" action=\"" + cgiPath_ + u"Ec_ProductMessage.asp\">" +
         u"留言标题：  <input type=\"text\" name=\"MessageTitle\" />" +
         u"<input type=\"hidden\" name=\"MessagePostToID\" value=\"<%=ProductID%>\" />" +
         u"<input type=\"hidden\" name=\"ProductID\" value=\"" + id + u"\" />" +
         u"<input type=\"hidden\" name=\"MessagePostFromID\" value=\"0\" />" +
         u"<input type=\"hidden\" name=\"MessageType\" value=\"11\" />" + u"<br />" +
         u"留言内容：<textarea name=\"MessageContent\"></textarea>" +
         u"<input type=\"submit\" name=\"MessagePost\" value=\"发送留言\" />" + u"</form>";
}

std::u16string ProductItem::simpleValue(int field) {
  switch (field) {
    case kSalerField:
      return rt::text(rows_[ProductColumn::ProductSaler]);
    case kProductIdField:
      return rt::text(rows_[ProductColumn::ProductID]);
    case kPlaceField:
      return rt::text(rows_[ProductColumn::ProductPlace]);
    case kWeightField:
      return rt::text(rows_[ProductColumn::ProductWeight]);
    case kPriceField:
      return rt::text(rows_[ProductColumn::ProductCurrentPrice]);
    case kUserPriceField:
      // Levels 999, 99 and 9 are looked up in the UserLevel column of the price table.
      return price(999, u"[ShowProductUserPrice]");
    case kFeeUserPriceField:
      return price(99, u"[ShowProductFeeUserPrice]");
    case kVipPriceField:
      return price(9, u"[ShowProductVIPPrice]");
    case kMessageFrameField:
      return u"<iframe src=" + cgiPath_ + u"EC_ProductMessage.asp" +
             u" width = 100% height=300></iframe>";
    case kMessageLinkField:
      return cgiPath_ + u"EC_ProductMessage.asp";
    case kMessageCodeField:
      return messageForm();
    default:
      // Any field not specific to products is answered by the article item over the same rows.
      return common_.simpleValue(field);
  }
}

}  // namespace vaxor::render
