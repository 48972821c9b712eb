/*
 * Turns class block options, which may arrive Empty, as text or as numbers, into whole numbers,
 * comparisons and sort directions, and builds the class picture markup.
 */
#include "render/class_block_support.h"

#include "host/db/sql_safety.h"
#include "host/markup_escapes.h"
#include "host/runtime.h"
#include "render/article_item.h"

namespace vaxor::render {
namespace {

bool isEmptyOption(const Variant& option) {
  // Both Empty and the empty string count as an unset option.
  return option.isEmpty() || (option.isString() && option.str().empty());
}

}  // namespace

Variant wholeNumberOr(const Variant& option, int32_t fallback) {
  if (isEmptyOption(option)) return Variant(fallback);
  return Variant(rt::CLng(option));
}

bool optionIs(const Variant& option, int32_t n) {
  // Numbers compare as doubles, so 2 and 2.0 both stand for 2. Text counts only when parseNumber
  // reads a number from it.
  if (option.isNumeric()) return rt::CDbl(option) == n;
  if (!option.isString()) return false;
  auto number = rt::parseNumber(option.str());
  return number && *number == n;
}

std::u16string orderDirection(const Variant& option) {
  if (isEmptyOption(option)) return u"asc";
  return std::u16string(db::sqlOrderDirection(rt::text(option)));
}

std::u16string classPicture(std::u16string_view picture, std::u16string_view sitePath,
                            std::u16string_view target, const PictureSize& size) {
  const std::u16string sizeText =
      u" width='" + size.width + u"' height='" + size.height + u"'";
  // Lowercased, so "Logo.GIF" gives "gif".
  const std::u16string kind = rt::LCase(rt::Right(picture, 3));
  // The Flash movie is addressed as stored, without the site path.
  if (kind == u"swf") return flashObject(attributeText(picture), sizeText);
  std::u16string out;
  out += u"<a href='";
  out += attributeText(target);
  out += u"'><img src='";
  out += attributeText(sitePath);
  if (kind == u"jpg" || kind == u"bmp" || kind == u"png" || kind == u"gif") {
    out += attributeText(picture);
  } else {
    // Any other ending, an empty address among them, shows the placeholder image below the site
    // path.
    out += u"images/NoPic.jpg";
  }
  out += u"'" + sizeText + u" border='0'></a>";
  return out;
}

}  // namespace vaxor::render
