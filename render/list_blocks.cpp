#include "render/list_blocks.h"

#include <array>
#include <cmath>
#include <optional>

#include "frame/frame.h"
#include "frame/publish_context.h"
#include "host/db/connection.h"
#include "host/runtime.h"
#include "render/article_item.h"
#include "render/article_query.h"
#include "render/article_steps.h"
#include "render/item_template.h"
#include "render/list_class.h"
#include "render/list_options.h"

namespace vaxor::render {
namespace {

using namespace render;

constexpr std::u16string_view kClassQuery =
    u"select Classid,ParentPath,Child,filepath,LayoutPath,PublishPageNumber From ArticleClass "
    u"where Classid=";
constexpr std::u16string_view kArticleUnit = u"篇信息";
// Compiled templates kept per page; a page with more distinct lists than this starts afresh.
constexpr std::size_t kTemplateCacheSize = 64;

// The rows of the list query and their items. A block that stops after n items reads the first
// n rows only; when rows without a thumbnail picture were skipped among them, it reads on from
// the whole list. Within a publishing run, the rows each page read are told to the run's context.
class ArticleSource final : public ListSource {
 public:
  ArticleSource(db::Connection& site, const std::u16string& firstRows, std::u16string wholeList,
                std::optional<int64_t> window, const ArticleColumns& columns,
                const ArticleItemSettings& settings, ClassNames& classes,
                const ItemTemplate& itemTemplate)
      : rows_(site, columns),
        wholeList_(std::move(wholeList)),
        window_(window),
        item_(settings, rows_, classes),
        template_(itemTemplate) {
    rows_.open(firstRows);
  }
  ~ArticleSource() { tellWindow(); }
  ArticleSource(const ArticleSource&) = delete;
  ArticleSource& operator=(const ArticleSource&) = delete;

  // Tells `context` which rows each page reads. `perPage` is the list's page length when each
  // page shows rows of its own (0 when every page shows the same ones).
  void traceTo(frame::PublishContext* context, std::u16string keyQuery, int32_t perPage) {
    context_ = context;
    traced_.keyQuery = std::move(keyQuery);
    perPage_ = perPage;
  }

  int64_t count() override { return rows_.count(); }
  bool atEnd() override {
    if (index_ >= rows_.count() && window_ && rows_.count() == *window_) {
      window_.reset();
      rows_.open(wholeList_);
      rows_.moveTo(index_);
    }
    const bool end = index_ >= rows_.count();
    if (end && context_) traced_.total = rows_.count();
    return end;
  }
  void next() override { rows_.moveTo(++index_); }
  void seek(int64_t index) override {
    rows_.moveTo(index_ = index);
    if (!context_) return;
    tellWindow();
    traced_.offset = index;
    traced_.pageNumber = perPage_ > 0 ? index / perPage_ + 1 : 0;
    if (perPage_ > 0) traced_.total = rows_.count();
  }
  bool beginItem(int64_t number) override {
    if (context_) traced_.keys.push_back(rt::CLng(rows_[ArticleColumn::ArticleID]));
    return item_.start(number);
  }
  void appendItem(std::u16string& out) override { template_.render(item_, out); }

 private:
  void tellWindow() {
    if (!context_ || (traced_.keys.empty() && !traced_.total)) return;
    frame::ListWindow told = traced_;
    traced_.keys.clear();
    traced_.total.reset();
    context_->showsList(std::move(told));
  }

  ArticleRows rows_;
  std::u16string wholeList_;
  std::optional<int64_t> window_;
  int64_t index_ = 0;
  ArticleItem item_;
  const ItemTemplate& template_;
  frame::PublishContext* context_ = nullptr;
  frame::ListWindow traced_;
  int32_t perPage_ = 0;
};

// The rows a block without pages can show at most, when its article limit is a count.
std::optional<int64_t> rowWindow(const ListOptions& o) {
  if (o.perPage > 0 || !o.articleLimit) return std::nullopt;
  const double limit = *o.articleLimit;
  if (limit < 1 || limit != std::floor(limit) || limit > 1e9) return std::nullopt;
  return static_cast<int64_t>(limit);
}

int32_t publishLimit(const Variant& publishPageNumber) {
  if (publishPageNumber.isEmpty() || publishPageNumber.isNull()) return 0;
  return rt::CLng(publishPageNumber);
}

}  // namespace

ListBlocks::ListBlocks(frame::Frame& frame, output::PageWriter& writer)
    : frame_(frame), pageBar_(frame), pages_(frame, writer, pageBar_) {}

ListBlocks::~ListBlocks() = default;

const ItemTemplate& ListBlocks::compiled(std::u16string_view itemTemplate) {
  auto found = templates_.find(std::u16string(itemTemplate));
  if (found == templates_.end()) {
    if (templates_.size() >= kTemplateCacheSize) templates_.clear();
    found = templates_
                .emplace(std::u16string(itemTemplate),
                         std::make_unique<ItemTemplate>(itemTemplate, articleSteps()))
                .first;
  }
  return *found->second;
}

void ListBlocks::articleList(const ListOptions& o, std::u16string_view filepath,
                             std::u16string_view tag, std::u16string_view itemTemplate,
                             std::u16string& page) {
  db::Connection& site = frame_.site();
  std::optional<ListedClass> listed;
  ArticleQuery query;
  query.options = &o;
  if (o.classId > 0) {
    listed = readListedClass(site, kClassQuery, o.classId, o.includeChild);
    if (listed) {
      query.classCondition = listed->condition(u"A.Classid");
    } else {
      // The articles of every class follow the message.
      frame_.blockOutput = kClassNotFound;
    }
  }
  const std::u16string sitePath = rt::text(frame_.config.SitePath);
  const ItemTemplate& compiledTemplate =
      compiled(rt::Replace(itemTemplate, u"[SitePath]", sitePath));
  query.serverDialect = frame_.config.serverDialect();
  query.hitsOfHot = frame_.config.HitsOfHot;
  query.columns = articleColumnsFor(compiledTemplate);
  query.picturesOnly = itemTemplate.find(kImageOpening) != std::u16string_view::npos;
  query.uploadsOnly = itemTemplate.find(kAutoThumbOpening) != std::u16string_view::npos;
  db::SchemaInfo& schema = *site.session();
  std::u16string wholeList = articleListQuery(query, schema);
  query.top = rowWindow(o);
  const std::u16string firstRows = query.top ? articleListQuery(query, schema) : wholeList;

  const ArticleItemSettings settings{sitePath, frame_.config.HitsOfHot, &o, query.uploadsOnly};
  if (!classNames_) classNames_ = std::make_unique<ClassNames>(site);
  ArticleSource source(site, firstRows, std::move(wholeList), query.top, query.columns, settings,
                       *classNames_, compiledTemplate);
  if (frame::PublishContext* context = frame::PublishContext::current()) {
    // Pages of a list with pages show rows of their own, unless a limit counts items across
    // pages: then every page depends on the pages before it.
    ArticleQuery keys = query;
    keys.columns = ArticleColumns();
    keys.top.reset();
    source.traceTo(context, articleListQuery(keys, schema), o.articleLimit ? 0 : o.perPage);
  }
  if (source.count() == 0) {
    // An empty list is a fact the page depends on as well.
    source.seek(0);
    source.atEnd();
    frame_.blockOutput.clear();
    if (o.perPage > 0) {
      for (int32_t type : kPageBarTypes) page = rt::Replace(page, pageBarTag(type), u" ");
    }
    return;
  }
  ListPageSettings pages;
  pages.columns = o.columns;
  pages.perPage = o.perPage;
  pages.limit = o.articleLimit;
  pages.tag = tag;
  pages.folder = sitePath + std::u16string(filepath) + u"/";
  pages.fileExt = o.fileExt;
  pages.pageNumber = o.pageNumber;
  if (listed) {
    pages.publishPageNumber = publishLimit(listed->publishPageNumber);
    pages.publishClassId = rt::formatNumber(static_cast<double>(listed->id));
  }
  pages.unit = kArticleUnit;
  pages_.run(pages, source, page);
}

void ListBlocks::renderArticleList(const ListLabel& label, std::u16string& page) {
  frame_.guard(u"zolcode.zolt_autojs", [&] {
    Variant fileExt(label.fileExt);
    std::array<Variant, kListOptionCount> options;
    for (std::size_t i = 0; i < options.size() && i < label.options.size(); ++i) {
      options[i] = Variant(label.options[i]);
    }
    if (label.options.size() < kListOptionCount) throw ScriptError(err::SubscriptOutOfRange);
    Variant pageNumber(label.pageNumber);
    const ListOptions o = readListOptions(fileExt, options, &pageNumber);
    articleList(o, label.filepath, label.tag, label.itemTemplate, page);
  });
}

// The page's class (`classid`) is passed by the interface and not used by the list.
void ListBlocks::Zolt_AutoJS(const Variant& filepath, Variant& FileExt, const Variant&,
                             Variant& strindex, const Variant& jsautostr,
                             const Variant& jsWebContent, std::span<Variant> options,
                             Variant* cPageNum) {
  std::u16string page = rt::text(strindex);
  const std::u16string entry = page;
  frame_.guard(u"zolcode.zolt_autojs", [&] {
    const ListOptions o = readListOptions(FileExt, options, cPageNum);
    articleList(o, rt::text(filepath), rt::text(jsautostr), rt::text(jsWebContent), page);
  });
  if (page != entry) strindex = Variant(std::move(page));
}

}  // namespace vaxor::render
