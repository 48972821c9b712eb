#pragma once
// The placeholders of a product list item, in the order they are expanded. Products show most of
// the article values (the product's name as the title, its detail as the body, ...); the fields
// below are the product's own.

#include "render/article_steps.h"
#include "render/item_steps.h"

namespace vaxor::render {

enum ProductField : int {
  kSalerField = kExtraTextField,  // products have no extra text fields
  kProductIdField,
  kPlaceField,
  kWeightField,
  kPriceField,
  kUserPriceField,     // member price level 999
  kFeeUserPriceField,  // level 99
  kVipPriceField,      // level 9
  kMessageFrameField,
  kMessageLinkField,
  kMessageCodeField,
};

inline constexpr std::u16string_view kProductImageOpening = u"[ShowProductImg,";

ItemSteps productSteps();

}  // namespace vaxor::render
