/*
 * Lists the article placeholders as steps in the order they are expanded, and derives from a
 * compiled template the Article columns its list query must select. Argument tags come first, then
 * the bracket entities, then simple tags, and last the simple tags bound to item types 2, 4, 5 and
 * 6, which show CopyFrom or a field of othertext. articleColumnsFor turns the fields the template
 * uses into columns. A column left out can still be read through the whole-row query of
 * ArticleRows, at the cost of one more query for each row that needs it.
 */
#include "render/article_steps.h"

#include <initializer_list>

#include "render/item_template.h"

namespace vaxor::render {
namespace {

// extra(n) names field n of othertext, and extraTextIndex turns it back into n.
constexpr int extra(int index) {
  return kExtraTextField + index;
}

using S = StepKind;
// The order is part of the language. A template's "&#91;ShowAuthor&#93;" becomes "[ShowAuthor]" at
// the Entities step and is then replaced by the author. "&#91;ShowTitle,x&#93;" stays literal,
// because every Argument step has already run by then.
constexpr ItemStep kSteps[] = {
    {S::Argument, u"[ShowTitle,", u"无效的ShowTitle标签", kTitleField},
    {S::Argument, u"[ShowSummary,", u"无效的ShowSummary标签", kSummaryField},
    {S::Argument, u"[ShowSubTitle,", u"无效的 ShowSubTitle 标签", kSubTitleField},
    {S::Argument, kImageOpening, u"无效的ShowImg标签", kImageField},
    {S::Argument, kAutoThumbOpening, u"无效的 ShowAutoThumb 标签", kAutoThumbField},
    {S::Argument, u"[ShowIncludePic,", u"无效的ShowIncludePic标签", kIncludePicField},
    {S::Argument, u"[ShowHot,", u"无效的ShowHot标签", kHotField},
    {S::Argument, u"[ShowClassName,", u"无效的ShowClassName标签", kClassNameField},
    {S::Argument, u"[ShowUpdateTime,", u"无效的ShowUpdateTime标签", kUpdateTimeField},
    {S::Argument, u"[ShowContent,", u"无效的ShowContent标签", kContentField},
    {S::Argument, u"[ShowAutoSummary,", u"无效的 ShowAutoSummary 标签", kAutoSummaryField},
    {S::Entities, u"", u"", -1},
    {S::Simple, u"[ShowAuthor]", u"", kAuthorField},
    {S::Simple, u"[ShowHits]", u"", kHitsField},
    {S::Simple, u"[ShowInfoID]", u"", kInfoIdField},
    {S::Simple, u"[ShowInfoLink]", u"", kInfoLinkField},
    {S::Simple, u"[ShowInfoArr]", u"", kInfoArrField},
    {S::Simple, u"[ShowStars]", u"", kStarsField},
    // Software.
    {S::Simple, u"[ShowSoftType]", u"", extra(1), 2},
    {S::Simple, u"[ShowSoftLanguage]", u"", extra(2), 2},
    {S::Simple, u"[ShowSoftLc]", u"", extra(3), 2},
    {S::Simple, u"[ShowSoftSize]", u"", extra(8), 2},
    // Music.
    {S::Simple, u"[ShowMusicPublishCom]", u"", kSourceField, 4},
    {S::Simple, u"[ShowMusicPublishDate]", u"", extra(0), 4},
    {S::Simple, u"[ShowMusicAuthorIntro]", u"", extra(1), 4},
    // Films.
    {S::Simple, u"[ShowMovPublishCom]", u"", kSourceField, 5},
    {S::Simple, u"[ShowMovLanguage]", u"", extra(0), 5},
    {S::Simple, u"[ShowMovSize]", u"", extra(1), 5},
    {S::Simple, u"[ShowMovTime]", u"", extra(2), 5},
    // Houses.
    {S::Simple, u"[ShowHouseContact]", u"", kSourceField, 6},
    {S::Simple, u"[ShowHouseType]", u"", extra(0), 6},
    {S::Simple, u"[ShowHouseAddress]", u"", extra(1), 6},
    {S::Simple, u"[ShowHouseSaleLc]", u"", extra(2), 6},
    {S::Simple, u"[ShowHouseArea]", u"", extra(3), 6},
    {S::Simple, u"[ShowHouseModel]", u"", extra(4), 6},
    {S::Simple, u"[ShowHousePriceLow]", u"", extra(5), 6},
    {S::Simple, u"[ShowHousePriceMid]", u"", extra(6), 6},
    {S::Simple, u"[ShowHouseBdDate]", u"", extra(7), 6},
    {S::Simple, u"[ShowHouseCompDate]", u"", extra(8), 6},
    {S::Simple, u"[HouseSaleAddress]", u"", extra(9), 6},
    {S::Simple, u"[HouseSaleTel]", u"", extra(10), 6},
    {S::Simple, u"[HouseSaleFax]", u"", extra(11), 6},
    {S::Simple, u"[HouseSaleMail]", u"", extra(12), 6},
};

}  // namespace

// extra(3) gives 3, and every field below kExtraTextField gives -1.
int extraTextIndex(int field) {
  return field >= kExtraTextField ? field - kExtraTextField : -1;
}

ItemSteps articleSteps() {
  return kSteps;
}

ArticleColumns articleColumnsFor(const ItemTemplate& itemTemplate) {
  using C = ArticleColumn;
  ArticleColumns columns;
  auto add = [&](std::initializer_list<C> list) {
    for (C c : list) columns.set(static_cast<std::size_t>(c));
  };
  // The key, for the rest of a row, and the type, which decides links and typed placeholders.
  add({C::ArticleID, C::InfoType});
  // The columns behind an article's link, added below for each of the listed fields the template
  // uses.
  const auto link = {C::filepath, C::filename, C::LayoutPath, C::othertext};
  auto uses = [&](int field) { return itemTemplate.uses(field); };
  if (uses(kTitleField)) add({C::Title, C::TitleFontColor, C::TitleFontType});
  if (uses(kSummaryField)) add({C::Summary});
  if (uses(kSubTitleField)) add({C::SubTitle});
  if (uses(kImageField)) add({C::DefaultPicUrl});
  if (uses(kAutoThumbField)) add({C::UploadFiles});
  if (uses(kIncludePicField)) add({C::IncludePic});
  // Hot and hits both read the Hits column.
  if (uses(kHotField) || uses(kHitsField)) add({C::Hits});
  if (uses(kClassNameField)) add({C::Classid});
  if (uses(kUpdateTimeField)) add({C::UpdateTime});
  if (uses(kContentField) || uses(kAutoSummaryField)) add({C::Content});
  if (uses(kAuthorField)) add({C::Author});
  if (uses(kStarsField)) add({C::Stars});
  if (uses(kSourceField)) add({C::CopyFrom, C::othertext});
  // Any type placeholder that shows a field of othertext needs that one column, whichever field it
  // shows.
  for (const ItemStep& step : articleSteps()) {
    if (extraTextIndex(step.field) >= 0 && uses(step.field)) add({C::othertext});
  }
  for (int field : {kTitleField, kSummaryField, kSubTitleField, kImageField, kAutoThumbField,
                    kContentField, kInfoLinkField}) {
    if (uses(field)) add(link);
  }
  return columns;
}

}  // namespace vaxor::render
