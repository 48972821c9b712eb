// The list steps of the expander: article lists, product lists, and last the lists with pages,
// which write their further pages from the whole page themselves.
//
// A list's output is marked while these steps run and is never searched for tags again: an item
// template cannot hold a block tag of its own (its separator would split it), so only text from
// the database could look like one there, and that must stay text.

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "frame/frame.h"
#include "host/runtime.h"
#include "labels/label_expander.h"
#include "markup/tag_scan.h"
#include "render/list_blocks.h"
#include "render/product_list.h"

namespace vaxor::labels {
namespace {

constexpr std::size_t kListOptions = 19;
constexpr std::size_t kPagingOption = 5;

// The item template and the options of a list piece; ScriptError 9 when fewer than `needed`
// options follow the separator.
struct ListParts {
  std::u16string itemTemplate;
  std::vector<std::u16string> options;
};

ListParts splitList(std::u16string_view piece, markup::TagPair tags, std::size_t needed) {
  std::vector<std::u16string> parts = rt::Split(markup::withoutTags(piece, tags), u"┊");
  if (parts.size() < 2) throw ScriptError(err::SubscriptOutOfRange);
  ListParts list{std::move(parts[0]), rt::Split(parts[1], u",")};
  if (list.options.size() < needed) throw ScriptError(err::SubscriptOutOfRange);
  return list;
}

// The tags of a list kind in the page, each once, in the order the steps take them. A closing
// tag before its opening tag ends the collection; `fault` then holds the failure, to be raised
// when the tags before it are done, as the step would have come to it.
struct CollectedTags {
  std::vector<std::u16string> tags;
  std::optional<ScriptError> fault;
};

CollectedTags collectTags(std::u16string_view text, markup::TagPair kind) {
  CollectedTags collected;
  std::size_t from = 0;
  try {
    while (auto piece = markup::firstBlockPiece(text, from, kind)) {
      std::u16string tag(text.substr(piece->begin, piece->size()));
      if (std::find(collected.tags.begin(), collected.tags.end(), tag) == collected.tags.end()) {
        collected.tags.push_back(std::move(tag));
      }
      from = piece->end;
    }
  } catch (const ScriptError& e) {
    collected.fault = e;
  }
  return collected;
}

}  // namespace

void LabelExpander::expandLists(std::u16string& text, const ListStep& step,
                                const ListContext& context) {
  std::size_t from = 0;
  while (auto piece = markup::firstBlockPiece(text, from, step.tags)) {
    const std::u16string tag = text.substr(piece->begin, piece->size());
    ListParts list = splitList(tag, step.tags, kPagingOption + 1);
    const std::u16string& paging = list.options[kPagingOption];
    if (!paging.empty() && paging != u"0") {
      // Rendered after every other tag, under its paged name.
      markup::replaceEverywhere(text, *piece, rt::Replace(tag, step.unpagedName, step.pagedName));
    } else {
      if (list.options.size() < kListOptions) throw ScriptError(err::SubscriptOutOfRange);
      render(step, context, tag, list.itemTemplate, list.options, 0, text);
      markup::replaceEverywhere(text, *piece, markup::markRendered(frame_.blockOutput));
    }
    frame_.blockOutput.clear();
    from = markup::resumeAt(piece->begin, step.tags);
  }
}

void LabelExpander::expandPagedLists(std::u16string& text, const ListContext& context) {
  // Taken before the first of them runs: their renderer hands back the whole page.
  const std::array<const ListStep*, 2> steps = {&kPagedArticleLists, &kPagedProductLists};
  std::array<CollectedTags, 2> collected;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    collected[i] = collectTags(text, steps[i]->tags);
  }
  markup::removeRenderedMarks(text);
  const bool anyPaged = !collected[0].tags.empty() || !collected[1].tags.empty();
  const int32_t pageNumber = anyPaged ? rt::CLng(context.cPageNum) : 0;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    for (const std::u16string& tag : collected[i].tags) {
      if (markup::findTag(text, tag, 0) == std::u16string::npos) continue;
      ListParts list = splitList(tag, steps[i]->tags, kListOptions);
      render(*steps[i], context, tag, list.itemTemplate, list.options, pageNumber, text);
      markup::replaceAll(text, tag, frame_.blockOutput);
      frame_.blockOutput.clear();
    }
    if (collected[i].fault) throw *collected[i].fault;
  }
}

void LabelExpander::render(const ListStep& step, const ListContext& context,
                           std::u16string_view tag, std::u16string_view itemTemplate,
                           const std::vector<std::u16string>& options, int32_t pageNumber,
                           std::u16string& page) {
  const std::u16string filepath = rt::text(context.filepath);
  const std::u16string fileExt = rt::text(context.FileExt);
  const render::ListLabel label{filepath, fileExt, tag, itemTemplate, options, pageNumber};
  if (step.products) {
    products_.renderProductList(label, page);
  } else {
    lists_.renderArticleList(label, page);
  }
}

}  // namespace vaxor::labels
