/*
 * Renders a product list label. It builds the product query from the list options, compiles the
 * item template, and hands a ProductSource over the result rows to ListPages for layout and
 * paging. ProductSource keeps its own row index and moves ProductRows with it, so seek and next
 * from ListPages reach the recordset through moveTo. renderProductList and Zolt_AutoecJS read the
 * options in different ways; both call productList under the frame's error guard.
 */
#include "render/product_list.h"

#include <array>

#include "frame/frame.h"
#include "host/db/connection.h"
#include "host/runtime.h"
#include "render/article_item.h"
#include "render/article_query.h"
#include "render/item_template.h"
#include "render/list_class.h"
#include "render/list_options.h"
#include "render/list_pages.h"
#include "render/product_item.h"
#include "render/product_steps.h"

namespace vaxor::render {
namespace {

using namespace render;

constexpr std::u16string_view kLabel = u"zolcode.zolt_autoecjs";
constexpr std::u16string_view kClassQuery =
    u"select Classid,ParentPath,Child,filepath From ArticleClass where Classid=";

class ProductSource final : public ListSource {
 public:
  ProductSource(ProductRows& rows, ProductItem& item, const ItemTemplate& itemTemplate)
      : rows_(rows), item_(item), template_(itemTemplate) {}

  int64_t count() override { return rows_.count(); }
  // Past the end once the index reaches the count: index 5 with 5 rows is the end.
  bool atEnd() override { return index_ >= rows_.count(); }
  void next() override { rows_.moveTo(++index_); }
  void seek(int64_t index) override { rows_.moveTo(index_ = index); }
  bool beginItem(int64_t number) override { return item_.start(number); }
  // The compiled template writes the current row's values through the item into `out`.
  void appendItem(std::u16string& out) override { template_.render(item_, out); }

 private:
  ProductRows& rows_;
  ProductItem& item_;
  const ItemTemplate& template_;
  int64_t index_ = 0;
};

// Where the page bars would stand, an empty list says that there is nothing to page through.
void markEmptyPageBars(std::u16string& page) {
  for (int32_t type : kPageBarTypes) {
    // Type 5 gets one empty-list text and every other type gets another.
    page = rt::Replace(page, pageBarTag(type), type == 5 ? u"无内容" : u"无分页内容");
  }
}

}  // namespace

ProductList::ProductList(frame::Frame& frame, ListPages& pages) : frame_(frame), pages_(pages) {}

ProductList::~ProductList() = default;

void ProductList::productList(const ListOptions& o, std::u16string_view filepath,
                              std::u16string_view tag, std::u16string_view itemTemplate,
                              std::u16string& page) {
  db::Connection& site = frame_.site();
  const bool server = frame_.config.serverDialect();
  // Lists only passed products, with the test written for the SQL dialect: compared with 0 on the
  // server dialect and with True otherwise.
  std::u16string sql = u"select A.* from ec_product A";
  sql += server ? u" where A.Passed<>0" : u" where A.Passed=True";
  if (o.classId > 0) {
    // An unknown class puts the not-found text in the block output, but the query still runs
    // without a class condition.
    if (auto listed = readListedClass(site, kClassQuery, o.classId, o.includeChild)) {
      sql += listed->condition(u"A.ProductClassID");
    } else {
      frame_.blockOutput = kClassNotFound;
    }
  }
  // When the template shows the product image, products without an image are left out.
  if (itemTemplate.find(kProductImageOpening) != std::u16string_view::npos) {
    sql += u" and A.ProductImgUrl<>''";
  }
  appendSharedConditionsAndOrder(sql, o, server, frame_.config.HitsOfHot,
                                 {u"ec_product", u"ProductID"}, *site.session());

  const std::u16string sitePath = rt::text(frame_.config.SitePath);
  // [SitePath] is replaced before compiling, so the compiled steps hold the site path as literal
  // text.
  const ItemTemplate compiled(rt::Replace(itemTemplate, u"[SitePath]", sitePath),
                              productSteps());
  // The class name cache is created on first use and kept for later lists on this object.
  if (!classNames_) classNames_ = std::make_unique<ClassNames>(site);
  const ArticleItemSettings settings{sitePath, frame_.config.HitsOfHot, &o, false, true};
  ProductRows rows(site);
  rows.open(sql);
  // An empty result clears the block and writes no files. With paging, the page-bar tags get the
  // empty-list text instead of bars.
  if (rows.count() == 0) {
    frame_.blockOutput.clear();
    if (o.perPage > 0) markEmptyPageBars(page);
    return;
  }
  ProductItem item(settings, rows, *classNames_, site, rt::text(frame_.config.CgiPath));
  ProductSource source(rows, item, compiled);
  ListPageSettings pages;
  pages.columns = o.columns;
  pages.perPage = o.perPage;
  pages.limit = o.articleLimit;
  pages.tag = tag;
  // Page files go under the site path plus the label's folder, so "/" and "news" give "/news/".
  pages.folder = sitePath + std::u16string(filepath) + u"/";
  pages.fileExt = o.fileExt;
  pages.publishClassId = u"0";
  pages.unit = u"个产品";
  // No "<br>" is written to the response between pages, and pageNumber stays 0, so every page is
  // built.
  pages.progress = false;
  pages_.run(pages, source, page);
}

void ProductList::renderProductList(const ListLabel& label, std::u16string& page) {
  frame_.guard(kLabel, [&] {
    page = rt::Replace(page, u"[ClassMoreLink]", label.filepath);
    Variant fileExt(label.fileExt);
    std::array<Variant, kListOptionCount> options;
    // Fewer option strings than the options need is thrown as a subscript error, which the guard
    // reports.
    if (label.options.size() < kListOptionCount) throw ScriptError(err::SubscriptOutOfRange);
    for (std::size_t i = 0; i < options.size(); ++i) options[i] = Variant(label.options[i]);
    const ListOptions o = readListOptions(fileExt, options, nullptr);
    productList(o, label.filepath, label.tag, label.itemTemplate, page);
  });
}

// The page's class (`classid`) is passed by the interface and not used by the list.
void ProductList::Zolt_AutoecJS(const Variant& filepath, Variant& FileExt, const Variant&,
                                Variant& strindex, const Variant& jsautostr,
                                const Variant& jsWebContent, std::span<Variant> options) {
  // Works on a copy, so strindex is assigned only when the text actually changed.
  std::u16string page = rt::text(strindex);
  const std::u16string entry = page;
  frame_.guard(kLabel, [&] {
    const std::u16string folder = rt::text(filepath);
    page = rt::Replace(page, u"[ClassMoreLink]", folder);
    const ListOptions o = readListOptions(FileExt, options, nullptr);
    productList(o, folder, rt::text(jsautostr), rt::text(jsWebContent), page);
  });
  if (page != entry) strindex = Variant(std::move(page));
}

}  // namespace vaxor::render
