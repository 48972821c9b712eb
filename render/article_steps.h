#pragma once
// The placeholders of an article list item, in the order they are expanded, and the columns of
// Article their values come from.

#include "render/article_row.h"
#include "render/item_steps.h"

namespace vaxor::render {

class ItemTemplate;

// The values of the article placeholders (ItemStep::field).
enum ArticleField : int {
  kTitleField,
  kSummaryField,
  kSubTitleField,
  kImageField,
  kAutoThumbField,
  kIncludePicField,
  kHotField,
  kClassNameField,
  kUpdateTimeField,
  kContentField,
  kAutoSummaryField,
  kAuthorField,
  kHitsField,
  kInfoIdField,
  kInfoLinkField,
  kInfoArrField,
  kStarsField,
  kSourceField,     // the source of music, films and houses, from CopyFrom
  kExtraTextField,  // the first of the extra fields: kExtraTextField + n is field n of othertext
};

// Which field of othertext a type placeholder shows; -1 for the others.
int extraTextIndex(int field);

ItemSteps articleSteps();

// The opening of the automatic thumbnail: an item template with it lists only articles with a
// picture among their uploaded files.
inline constexpr std::u16string_view kAutoThumbOpening = u"[ShowAutoThumb,";
inline constexpr std::u16string_view kImageOpening = u"[ShowImg,";

// The columns the list query selects for a template.
ArticleColumns articleColumnsFor(const ItemTemplate& itemTemplate);

}  // namespace vaxor::render
