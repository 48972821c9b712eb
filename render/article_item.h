#pragma once
// The values of the article placeholders for one article of a list: titles with their colour,
// emphasis and link, summaries, pictures, the class name, dates, bodies, counts and the extra
// fields of typed articles.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/article_row.h"
#include "render/item_steps.h"
#include "render/list_options.h"

namespace vaxor::render {

// The classes that "[ShowClassName," names, each read once.
class ClassNames {
 public:
  explicit ClassNames(db::Connection& site) : site_(site) {}
  struct Entry {
    std::u16string name, layoutPath, filepath;
  };
  // nullptr when there is no such class.
  const Entry* find(const Variant& classId);

 private:
  db::Connection& site_;
  std::unordered_map<int64_t, std::optional<Entry>> known_;
};

// What is the same for every item of a block.
struct ArticleItemSettings {
  std::u16string sitePath;
  Variant hitsOfHot;
  const ListOptions* options = nullptr;
  bool autoThumb = false;  // the item template holds an automatic thumbnail
  bool linkedAutoSummary = false;  // the plain-text body links to the item, as products do
};

class ArticleItem final : public ItemValues {
 public:
  ArticleItem(const ArticleItemSettings& settings, ListRow& row, ClassNames& classes)
      : settings_(settings), options_(*settings.options), row_(row), classes_(classes) {}

  // Takes the rows' current article as the item numbered `number` on its page; false when the
  // template wants a thumbnail and none of the article's uploaded files is a picture.
  bool start(int64_t number);

  int32_t itemType() override;
  std::u16string argumentValue(int field, std::u16string_view argument) override;
  std::u16string simpleValue(int field) override;

 private:
  struct LinkedTitle {
    std::u16string link, title;
  };

  std::u16string title(std::u16string_view attributes);
  std::u16string linkGroupTitle(std::u16string_view attributes, const std::u16string& colour);
  std::u16string emphasised(std::u16string text);
  std::u16string shortText(ArticleColumn column, std::u16string_view attributes);
  std::u16string picture(std::u16string_view file, std::u16string_view attributes);
  std::u16string className(std::u16string_view attributes);
  std::u16string body(std::u16string_view length, bool plain);
  std::u16string source();
  std::u16string extraText(int index);
  std::u16string ifSet(bool set, std::u16string_view text) const;
  const std::u16string& link();
  const std::vector<LinkedTitle>& linkGroup();
  // An address as given when it is absolute, else below the site path.
  std::u16string siteAddress(std::u16string_view value) const;
  std::u16string columnText(ArticleColumn column);

  const ArticleItemSettings& settings_;
  const ListOptions& options_;
  ListRow& row_;
  ClassNames& classes_;
  int64_t number_ = 0;
  std::u16string thumbnail_;
  std::optional<std::u16string> link_;
  std::optional<std::vector<LinkedTitle>> linkGroup_;
  std::optional<std::vector<std::u16string>> extraTexts_;
};

}  // namespace vaxor::render
