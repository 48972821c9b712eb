#include "labels/label_expander.h"

#include <array>

#include "frame/frame.h"
#include "host/runtime.h"
#include "labels/site_map.h"
#include "labels/tag_scan.h"
#include "render/class_block.h"

namespace vaxor {
namespace {

// The item template and the options of a block piece: the piece without its tags, split at the
// separator; ScriptError 9 when fewer than `needed` options follow it.
struct BlockParts {
  Variant itemTemplate;
  std::vector<Variant> options;
};

BlockParts splitBlock(std::u16string_view piece, TagPair tags, std::u16string_view separator,
                      std::size_t needed) {
  const std::vector<std::u16string> parts = rt::Split(withoutTags(piece, tags), separator);
  if (parts.size() < 2) throw ScriptError(err::SubscriptOutOfRange);
  BlockParts block{Variant(parts[0]), {}};
  for (std::u16string& option : rt::Split(parts[1], u",")) block.options.emplace_back(option);
  if (block.options.size() < needed) throw ScriptError(err::SubscriptOutOfRange);
  return block;
}

}  // namespace

void LabelExpander::Zolt_GotList(Variant& strindex, Variant& filepath, Variant& FileExt,
                                 Variant& classid, const Variant& cPageNum) {
  std::u16string text = rt::text(strindex);
  expand(text, filepath, FileExt, classid, cPageNum);
  strindex = Variant(std::move(text));
}

void LabelExpander::expand(std::u16string& text, Variant& filepath, Variant& FileExt,
                           Variant& classid, const Variant& cPageNum) {
  frame_.guard(u"zolcode.zolt_gotlist", [&] {
    if (text.find(u"[ShowSiteMap]") != std::u16string::npos) {
      replaceAll(text, u"[ShowSiteMap]", rt::text(ShowSiteMap()));
    }
    expandSimpleLabels(text);
    replaceSitePlaceholders(text, classid);
    expandClassBlocks(text, filepath, classid);
    unwrap(text);

    const ListContext context{filepath, FileExt, cPageNum};
    clearStrayMarks(text);
    try {
      expandLists(text, kArticleLists, context);
      expandLists(text, kProductLists, context);
    } catch (...) {
      removeRenderedMarks(text);
      throw;
    }
    expandPagedLists(text, context);
  });
}

Variant LabelExpander::ShowSiteMap() {
  Variant map(u"");
  frame_.guard(u"zolcode.ShowSiteMap", [&] { map = Variant(buildSiteMap(frame_)); });
  return map;
}

void LabelExpander::replaceSitePlaceholders(std::u16string& text, const Variant& classid) {
  const SiteConfig& config = frame_.config;
  const std::array<std::pair<std::u16string_view, const Variant*>, 5> placeholders = {{
      {u"[ClassID]", &classid},
      {u"[CgiPath]", &config.CgiPath},
      {u"[SitePath]", &config.SitePath},
      {u"[SiteName]", &config.SiteName},
      {u"[SiteUrl]", &config.SiteUrl},
  }};
  for (const auto& [placeholder, value] : placeholders) {
    replaceAll(text, placeholder, rt::text(*value));
  }
}

void LabelExpander::expandClassBlocks(std::u16string& text, Variant& filepath, Variant& classid) {
  std::size_t from = 0;
  while (auto piece = firstBlockPiece(text, from, kClassBlockTags)) {
    BlockParts block = splitBlock(std::u16string_view(text).substr(piece->begin, piece->size()),
                                  kClassBlockTags, u"┆", 7);
    auto& o = block.options;
    classBlock_.Zolt_AutoJC(filepath, classid, block.itemTemplate, o[0], o[1], o[2], o[3], o[4],
                            o[5], o[6]);
    replaceEverywhere(text, *piece, frame_.classBlockOutput);
    frame_.classBlockOutput.clear();
    from = resumeAt(piece->begin, kClassBlockTags);
  }
}

void LabelExpander::unwrap(std::u16string& text) {
  std::size_t from = 0;
  while (auto piece = firstBlockPiece(text, from, kWrapperTags)) {
    const std::u16string content =
        withoutTags(std::u16string_view(text).substr(piece->begin, piece->size()), kWrapperTags);
    replaceEverywhere(text, *piece, content);
    from = resumeAt(piece->begin, kWrapperTags);
  }
}

}  // namespace vaxor
