/*
 * Expands labels in a page text inside frame_.guard, in a fixed order, with each step rewriting
 * the text in place. Class blocks and wrappers are found with firstBlockPiece, and every copy of a
 * piece is replaced before the scan resumes. For class blocks, ClassBlock's output is read from
 * frame_.classBlockOutput.
 */
#include "labels/label_expander.h"

#include <array>

#include "frame/frame.h"
#include "host/runtime.h"
#include "labels/site_map.h"
#include "markup/tag_scan.h"
#include "render/class_block.h"

namespace vaxor::labels {
namespace {

// The item template and the options of a block piece: the piece without its tags, split at the
// separator; ScriptError 9 when fewer than `needed` options follow it.
struct BlockParts {
  Variant itemTemplate;
  std::vector<Variant> options;
};

// For "tpl┆a,b,c,d,e,f,g" the template is "tpl" and there are seven options; text after a second
// separator is ignored, and a piece with no separator throws too.
BlockParts splitBlock(std::u16string_view piece, markup::TagPair tags,
                      std::u16string_view separator, std::size_t needed) {
  const std::vector<std::u16string> parts = rt::Split(markup::withoutTags(piece, tags), separator);
  if (parts.size() < 2) throw ScriptError(err::SubscriptOutOfRange);
  BlockParts block{Variant(parts[0]), {}};
  for (std::u16string& option : rt::Split(parts[1], u",")) block.options.emplace_back(option);
  if (block.options.size() < needed) throw ScriptError(err::SubscriptOutOfRange);
  return block;
}

}  // namespace

void LabelExpander::Zolt_GotList(Variant& strindex, Variant& filepath, Variant& FileExt,
                                 Variant& classid, const Variant& cPageNum) {
  // strindex is overwritten with whatever text expand leaves.
  std::u16string text = rt::text(strindex);
  expand(text, filepath, FileExt, classid, cPageNum);
  strindex = Variant(std::move(text));
}

void LabelExpander::expand(std::u16string& text, Variant& filepath, Variant& FileExt,
                           Variant& classid, const Variant& cPageNum) {
  frame_.guard(u"zolcode.zolt_gotlist", [&] {
    // The site map is built only when the tag occurs in the text.
    if (markup::findTag(text, u"[ShowSiteMap]", 0) != std::u16string::npos) {
      markup::replaceAll(text, u"[ShowSiteMap]", rt::text(ShowSiteMap()));
    }
    expandSimpleLabels(text);
    // Placeholders are filled before class blocks, so a "[ClassID]" inside a block piece already
    // holds the class id when the piece is split.
    replaceSitePlaceholders(text, classid);
    expandClassBlocks(text, filepath, classid);
    unwrap(text);

    const ListContext context{filepath, FileExt, cPageNum};
    markup::clearStrayMarks(text);
    // When a list fails, the text is passed to removeRenderedMarks before the failure goes on, and
    // paged lists are then not expanded.
    try {
      expandLists(text, kArticleLists, context);
      expandLists(text, kProductLists, context);
    } catch (...) {
      markup::removeRenderedMarks(text);
      throw;
    }
    expandPagedLists(text, context);
  });
}

Variant LabelExpander::ShowSiteMap() {
  Variant map(u"");
  // map stays the empty string when buildSiteMap fails inside the guard.
  frame_.guard(u"zolcode.ShowSiteMap", [&] { map = Variant(buildSiteMap(frame_)); });
  return map;
}

void LabelExpander::replaceSitePlaceholders(std::u16string& text, const Variant& classid) {
  const frame::SiteConfig& config = frame_.config;
  const std::array<std::pair<std::u16string_view, const Variant*>, 5> placeholders = {{
      {u"[ClassID]", &classid},
      {u"[CgiPath]", &config.CgiPath},
      {u"[SitePath]", &config.SitePath},
      {u"[SiteName]", &config.SiteName},
      {u"[SiteUrl]", &config.SiteUrl},
  }};
  for (const auto& [placeholder, value] : placeholders) {
    markup::replaceAll(text, placeholder, rt::text(*value));
  }
}

void LabelExpander::expandClassBlocks(std::u16string& text, Variant& filepath, Variant& classid) {
  std::size_t from = 0;
  while (auto piece = markup::firstBlockPiece(text, from, markup::kClassBlockTags)) {
    BlockParts block = splitBlock(std::u16string_view(text).substr(piece->begin, piece->size()),
                                  markup::kClassBlockTags, u"┆", 7);
    auto& o = block.options;
    classBlock_.Zolt_AutoJC(filepath, classid, block.itemTemplate, o[0], o[1], o[2], o[3], o[4],
                            o[5], o[6]);
    // Every copy of the piece becomes the block's output, which is then cleared so the next block
    // starts empty.
    markup::replaceEverywhere(text, *piece, frame_.classBlockOutput);
    frame_.classBlockOutput.clear();
    from = markup::resumeAt(piece->begin, markup::kClassBlockTags);
  }
}

void LabelExpander::unwrap(std::u16string& text) {
  std::size_t from = 0;
  // Strips the wrapper tags and keeps their content, for each piece and all its copies.
  while (auto piece = markup::firstBlockPiece(text, from, markup::kWrapperTags)) {
    const std::u16string content = markup::withoutTags(
        std::u16string_view(text).substr(piece->begin, piece->size()), markup::kWrapperTags);
    markup::replaceEverywhere(text, *piece, content);
    from = markup::resumeAt(piece->begin, markup::kWrapperTags);
  }
}

}  // namespace vaxor::labels
