/*
 * Holds the placeholders of a product list item as one constant table, in the order they are
 * expanded, and hands it out through productSteps().
 */
#include "render/product_steps.h"

namespace vaxor::render {
namespace {

using S = StepKind;
// Each row gives the step's kind, the placeholder text it looks for, the message reported when an
// Argument placeholder is malformed, and the field it fills. Argument rows stop at a comma because
// their placeholders carry arguments. Simple rows name the whole placeholder and need no message.
// Entities rows carry no text and use field -1.
constexpr ItemStep kSteps[] = {
    {S::Argument, u"[ShowProductName,", u"无效的ShowProductName标签", kTitleField},
    {S::Argument, u"[ShowProductSummary,", u"无效的ShowProductSummary标签", kSummaryField},
    {S::Argument, kProductImageOpening, u"无效的ShowProductImg标签", kImageField},
    {S::Argument, u"[ShowIncludePic,", u"无效的ShowIncludePic标签", kIncludePicField},
    {S::Argument, u"[ShowHot,", u"无效的ShowHot标签", kHotField},
    {S::Argument, u"[ShowClassName,", u"无效的ShowClassName标签", kClassNameField},
    {S::Argument, u"[ShowUpdateTime,", u"无效的ShowUpdateTime标签", kUpdateTimeField},
    {S::Argument, u"[ShowProductDetail,", u"无效的ShowProductDetail标签", kContentField},
    {S::Entities, u"", u"", -1},
    {S::Simple, u"[ShowAuthor]", u"", kAuthorField},
    {S::Argument, u"[ShowAutoSummary,", u"无效的 ShowAutoSummary 标签", kAutoSummaryField},
    {S::Entities, u"", u"", -1},
    {S::Simple, u"[ShowAuthor]", u"", kAuthorField},
    {S::Simple, u"[ShowProductSaler]", u"", kSalerField},
    {S::Simple, u"[ShowProductID]", u"", kProductIdField},
    {S::Simple, u"[ShowProductLink]", u"", kInfoLinkField},
    {S::Simple, u"[ShowProductArr]", u"", kInfoArrField},
    {S::Simple, u"[ShowStars]", u"", kStarsField},
    {S::Simple, u"[ShowProductPlace]", u"", kPlaceField},
    {S::Simple, u"[ShowProductWeight]", u"", kWeightField},
    {S::Simple, u"[ShowProductPrice]", u"", kPriceField},
    {S::Simple, u"[ShowProductUserPrice]", u"", kUserPriceField},
    {S::Simple, u"[ShowProductFeeUserPrice]", u"", kFeeUserPriceField},
    {S::Simple, u"[ShowProductVIPPrice]", u"", kVipPriceField},
    {S::Simple, u"[ProductMessageIFrame]", u"", kMessageFrameField},
    {S::Simple, u"[ProductMessageLink]", u"", kMessageLinkField},
    {S::Simple, u"[ProductMessageCode]", u"", kMessageCodeField},
};

}  // namespace

// The table has static storage, so anything that refers to it stays valid for the whole run.
ItemSteps productSteps() {
  return kSteps;
}

}  // namespace vaxor::render
