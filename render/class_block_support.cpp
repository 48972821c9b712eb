#include "render/class_block_support.h"

#include "host/db/sql_safety.h"
#include "host/runtime.h"

namespace vaxor {
namespace {

constexpr std::u16string_view kFlashCab =
    u"http://download.macromedia.com/pub/shockwave/cabs/flash/swflash.cab#version=5,0,0,0";
constexpr std::u16string_view kFlashDownload =
    u"http://www.macromedia.com/shockwave/download/index.cgi?P1_Prod_Version=ShockwaveFlash";

bool isEmptyOption(const Variant& option) {
  return option.isEmpty() || (option.isString() && option.str().empty());
}

}  // namespace

Variant wholeNumberOr(const Variant& option, int32_t fallback) {
  if (isEmptyOption(option)) return Variant(fallback);
  return Variant(rt::CLng(option));
}

bool optionIs(const Variant& option, int32_t n) {
  if (option.isNumeric()) return rt::CDbl(option) == n;
  if (!option.isString()) return false;
  auto number = rt::parseNumber(option.str());
  return number && *number == n;
}

std::u16string orderDirection(const Variant& option) {
  if (isEmptyOption(option)) return u"asc";
  return std::u16string(db::sqlOrderDirection(rt::text(option)));
}

std::u16string pageExtension(std::u16string_view layoutPath) {
  std::size_t dot = layoutPath.rfind(u'.');
  if (dot == std::u16string_view::npos) return u"html";
  return std::u16string(layoutPath.substr(dot + 1));
}

void ColumnGrid::begin(std::u16string& block) {
  if (columns_ <= 1) return;
  column_ = 0;
  block = u"<table width='100%' cellpadding='0' cellspacing='0'><tr valign='top'>";
}

void ColumnGrid::add(std::u16string& block, std::u16string_view item) {
  if (columns_ <= 1) {
    block += item;
    return;
  }
  block += u"<td align='center'><table border='0' width='100%' cellpadding='0' "
           u"cellspacing='0'><tr><td>";
  block += item;
  block += u"</td></tr></table></td>";
  if (++column_ == columns_) {
    block += u"</tr><tr valign='top'>";
    column_ = 0;
  }
}

void ColumnGrid::end(std::u16string& block) const {
  if (columns_ > 1) block += u"</tr></table>";
}

std::u16string classPicture(std::u16string_view picture, std::u16string_view sitePath,
                            std::u16string_view target, const PictureSize& size) {
  const std::u16string sizeText =
      u" width='" + size.width + u"' height='" + size.height + u"'";
  const std::u16string kind = rt::LCase(rt::Right(picture, 3));
  std::u16string out;
  if (kind == u"swf") {
    out += u"<object Classid='clsid:D27CDB6E-AE6D-11cf-96B8-444553540000' codebase='";
    out += kFlashCab;
    out += u"'" + sizeText + u"><param name='movie' value='";
    out += picture;
    out += u"'><param name='quality' value='high'><embed src='";
    out += picture;
    out += u"' pluginspage='";
    out += kFlashDownload;
    out += u"' type='application/x-shockwave-flash'" + sizeText + u"></embed></object>";
    return out;
  }
  out += u"<a href='";
  out += target;
  out += u"'><img src='";
  out += sitePath;
  if (kind == u"jpg" || kind == u"bmp" || kind == u"png" || kind == u"gif") {
    out += picture;
  } else {
    out += u"images/NoPic.jpg";
  }
  out += u"'" + sizeText + u" border='0'></a>";
  return out;
}

}  // namespace vaxor
