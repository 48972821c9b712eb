#pragma once
// One product of a product list: the rows of the list query in the form the item values read,
// and the values of the product placeholders. What products share with articles (name as title,
// summary, picture, class, dates, detail as body) comes from the article item's values.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "render/article_item.h"

namespace vaxor::db {
class Connection;
class Recordset;
}  // namespace vaxor::db

namespace vaxor::render {

// The product's own columns.
enum class ProductColumn : uint8_t { ProductID, ProductSaler, ProductPlace, ProductWeight,
                                     ProductCurrentPrice };

class ProductRows final : public ListRow {
 public:
  explicit ProductRows(db::Connection& site);
  ~ProductRows();

  // Runs the list query, which selects every column of ec_product.
  void open(const std::u16string& query);
  int64_t count() const { return count_; }
  void moveTo(int64_t index) { index_ = index; }
  // An article column the product shares; Null for those it has not (subtitle, type, ...).
  const Variant& operator[](ArticleColumn column) override;
  const Variant& operator[](ProductColumn column);

 private:
  const Variant& field(int index);

  db::Connection& site_;
  std::unique_ptr<db::Recordset> list_;
  std::vector<int> articleColumns_;  // per article column: the field standing in, or -1
  std::vector<int> productColumns_;
  int64_t count_ = 0;
  int64_t index_ = 0;
  Variant null_{Null{}};
};

class ProductItem final : public ItemValues {
 public:
  ProductItem(const ArticleItemSettings& settings, ProductRows& rows, ClassNames& classes,
              db::Connection& site, std::u16string cgiPath)
      : common_(settings, rows, classes), rows_(rows), site_(site), cgiPath_(std::move(cgiPath)) {}

  bool start(int64_t number);
  int32_t itemType() override { return 0; }
  std::u16string argumentValue(int field, std::u16string_view argument) override {
    return common_.argumentValue(field, argument);
  }
  std::u16string simpleValue(int field) override;

 private:
  // The product's price at a member level, or `placeholder` itself when it has none.
  std::u16string price(int32_t level, std::u16string_view placeholder);
  std::u16string messageForm();

  ArticleItem common_;
  ProductRows& rows_;
  db::Connection& site_;
  std::u16string cgiPath_;
  std::optional<std::unordered_map<int32_t, std::u16string>> prices_;  // read once per product
};

}  // namespace vaxor::render
