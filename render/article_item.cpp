/*
 * Computes the text each article placeholder stands for, for the article the shared ListRow
 * currently holds. start() is called once per article and clears the memoized link, link group and
 * extra fields, which the value methods fill lazily and reuse until the next start. argumentValue
 * and simpleValue dispatch field codes to private builders. title, shortText, picture, className
 * and body all add an anchor unless the argument is exactly "0". ClassNames caches class rows by
 * ID, misses included, across items.
 */
#include "render/article_item.h"

#include "frame/text_helpers.h"
#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/db/sql_safety.h"
#include "host/encoding.h"
#include "host/markup_escapes.h"
#include "host/runtime.h"
#include "host/script_error.h"
#include "markup/html_filters.h"
#include "render/article_steps.h"

namespace vaxor::render {
namespace {

// Where an item template's argument switches the link off.
bool noLink(std::u16string_view attributes) {
  return attributes == u"0";
}

// A null value and a value whose text is empty are treated alike.
bool isNullOrEmpty(const Variant& v) {
  return v.isNull() || rt::text(v).empty();
}

std::u16string fontColour(const std::u16string& colour, const std::u16string& text) {
  if (colour.empty()) return text;
  // An empty colour leaves the text untouched; otherwise the colour is escaped for the attribute.
  return u"<font color='" + attributeText(colour) + u"'>" + text + u"</font>";
}

// Matched as substrings anywhere in an uploaded file's name, in this order, within each file.
constexpr std::u16string_view kPictureKinds[] = {u".jpg", u".png", u".swf", u".bmp", u".gif"};
constexpr std::u16string_view kBodySuffix = u"……";

}  // namespace

// Searches the whole path, directories included. "tpl/list.htm" gives "htm", and "a.b/list" gives
// "b/list".
std::u16string pageExtension(std::u16string_view layoutPath) {
  const std::size_t dot = layoutPath.rfind(u'.');
  if (dot == std::u16string_view::npos) return u"html";
  return std::u16string(layoutPath.substr(dot + 1));
}

// The size text, empty or " width=.. height=..", and the address each appear in both the object
// and the embed tag.
std::u16string flashObject(std::u16string_view address, std::u16string_view size) {
  std::u16string out =
      u"<object Classid='clsid:D27CDB6E-AE6D-11cf-96B8-444553540000' "
      u"codebase='http://download.macromedia.com/pub/shockwave/cabs/flash/"
      u"swflash.cab#version=5,0,0,0'";
  out += size;
  out += u"><param name='movie' value='";
  out += address;
  out += u"'><param name='quality' value='high'><embed src='";
  out += address;
  out += u"' pluginspage='http://www.macromedia.com/shockwave/download/"
         u"index.cgi?P1_Prod_Version=ShockwaveFlash' type='application/x-shockwave-flash'";
  out += size;
  out += u"></embed></object>";
  return out;
}

const ClassNames::Entry* ClassNames::find(const Variant& classId) {
  // Normalises the ID to an integer first, so the cache key and the query use the same value.
  const int64_t id = db::sqlInteger(classId);
  auto known = known_.find(id);
  if (known == known_.end()) {
    db::Recordset row;
    row.open(u"select ClassName,LayoutPath,LayoutID,filepath from ArticleClass where Classid=" +
                 db::sqlIntegerText(Variant::number(id)),
             site_);
    std::optional<Entry> entry;
    if (!row.eof()) {
      entry = Entry{rt::text(row.field(u"ClassName")), rt::text(row.field(u"LayoutPath")),
                    rt::text(row.field(u"filepath"))};
    }
    // A class that does not exist is cached as an empty optional, so a missing ID is queried only
    // once.
    known = known_.emplace(id, std::move(entry)).first;
  }
  // unordered_map keeps element addresses stable across later inserts, so the returned pointer
  // outlives further lookups.
  return known->second ? &*known->second : nullptr;
}

// Must run before each article's values are read; without the resets, link, link group and extra
// fields would still describe the previous row.
bool ArticleItem::start(int64_t number) {
  number_ = number;
  link_.reset();
  linkGroup_.reset();
  extraTexts_.reset();
  thumbnail_.clear();
  // Without an automatic thumbnail in the template, every article is accepted.
  if (!settings_.autoThumb) return true;
  const Variant& uploads = row_[ArticleColumn::UploadFiles];
  if (uploads.isNull()) return false;
  // Files are taken in stored order; the first one containing any picture kind becomes the
  // thumbnail.
  for (std::u16string& file : rt::Split(rt::text(uploads), u"|")) {
    for (std::u16string_view kind : kPictureKinds) {
      if (file.find(kind) != std::u16string::npos) {
        thumbnail_ = std::move(file);
        return true;
      }
    }
  }
  return false;
}

std::u16string ArticleItem::columnText(ArticleColumn column) {
  return rt::text(row_[column]);
}

int32_t ArticleItem::itemType() {
  const Variant& type = row_[ArticleColumn::InfoType];
  // A null type counts as 0. Type 9 marks a link-group article in link() and title().
  return type.isNull() ? 0 : rt::CLng(type);
}

std::u16string ArticleItem::siteAddress(std::u16string_view value) const {
  if (rt::InStr(1, value, u"http://", true) > 0) return std::u16string(value);
  return settings_.sitePath + std::u16string(value);
}

const std::vector<ArticleItem::LinkedTitle>& ArticleItem::linkGroup() {
  if (!linkGroup_) {
    linkGroup_.emplace();
    const std::vector<std::u16string> fields =
        rt::Split(columnText(ArticleColumn::othertext), u"|");
    // Field 0 is not used; then address and title, pair by pair.
    for (std::size_t i = 1; i + 1 < fields.size(); i += 2) {
      // Addresses are resolved and escaped, titles kept raw. "x|a.htm|A|b.htm|B" gives two pairs,
      // while "x|a|A|b" gives one, because an unpaired last field is dropped.
      linkGroup_->push_back({attributeText(siteAddress(fields[i])), fields[i + 1]});
    }
  }
  return *linkGroup_;
}

const std::u16string& ArticleItem::link() {
  if (!link_) {
    // A link-group article links to its first pair, or to nothing when there are no pairs.
    if (itemType() == 9) {
      link_ = linkGroup().empty() ? std::u16string() : linkGroup().front().link;
    } else {
      const std::u16string layout = columnText(ArticleColumn::LayoutPath);
      std::u16string extension = u"html";
      if (!layout.empty()) {
        // A template path without "." gives its whole text as the extension here.
        extension = layout.find(u'.') == std::u16string::npos ? layout : pageExtension(layout);
      }
      // For example, filepath "news", filename "123" and layout "tpl/art.htm" give sitePath +
      // "news/123.htm", escaped for the attribute.
      link_ = attributeText(settings_.sitePath + columnText(ArticleColumn::filepath) + u"/" +
                            columnText(ArticleColumn::filename) + u"." + extension);
    }
  }
  return *link_;
}

std::u16string ArticleItem::emphasised(std::u16string text) {
  const Variant& type = row_[ArticleColumn::TitleFontType];
  // Null, non-numeric and unlisted values leave the text plain.
  if (type.isNull() || !rt::IsNumeric(type)) return text;
  switch (rt::CLng(type)) {
    case 1:
      return u"<b>" + text + u"</b>";
    case 2:
      return u"<em>" + text + u"</em>";
    case 3:
      return u"<b><em>" + text + u"</em></b>";
    default:
      return text;
  }
}

// Layers from inside out: the cut title, its colour, the link, then emphasis. A result looks like
// <b><a ...><font ...>T</font></a></b>.
std::u16string ArticleItem::title(std::u16string_view attributes) {
  const std::u16string colour = columnText(ArticleColumn::TitleFontColor);
  if (itemType() == 9) return linkGroupTitle(attributes, colour);
  std::u16string shown = columnText(ArticleColumn::Title);
  if (options_.titleWidth.given()) {
    shown = frame::gotTopic(shown, options_.titleWidth.value(), options_.cutSuffix);
  }
  shown = fontColour(colour, shown);
  if (!noLink(attributes)) {
    shown = u"<a href='" + link() + u"' " + std::u16string(attributes) + u">" + shown + u"</a>";
  }
  return emphasised(std::move(shown));
}

std::u16string ArticleItem::linkGroupTitle(std::u16string_view attributes,
                                           const std::u16string& colour) {
  // With a width, the titles share it: each takes what the ones before it left.
  const bool cut = options_.titleWidth.given();
  // Example: width 10 and titles of widths 4 and 8. The first is cut to 10, leaving 10 - 5 = 5;
  // the second is cut to 5, leaving -4, which a third title would see clamped to 0. The full
  // width, not the shown one, is subtracted.
  int64_t budget = cut ? options_.titleWidth.value() : 0;
  std::u16string out;
  for (const LinkedTitle& pair : linkGroup()) {
    std::u16string shown = pair.title;
    if (cut) {
      if (budget < 0) budget = 0;
      shown = frame::gotTopic(pair.title, budget, options_.cutSuffix);
      budget -= textWidth(pair.title) + 1;
    }
    if (noLink(attributes)) {
      out += fontColour(colour, shown);
    } else if (colour.empty()) {
      // Uncoloured links are separated by a trailing space that the final Trim removes from the
      // last one; coloured links and unlinked titles get no separator.
      out +=
          u"<a href='" + pair.link + u"' " + std::u16string(attributes) + u">" + shown + u"</a> ";
    } else {
      out += u"<a href='" + pair.link + u"' " + std::u16string(attributes) + u">" +
             fontColour(colour, shown) + u"</a>";
    }
  }
  return emphasised(rt::Trim(out));
}

std::u16string ArticleItem::shortText(ArticleColumn column, std::u16string_view attributes) {
  const Variant& value = row_[column];
  // Empty values give nothing at all, not even an empty link.
  if (isNullOrEmpty(value)) return {};
  std::u16string shown = frame::showStr(rt::text(value));
  if (options_.contentWidth.given()) {
    shown = frame::gotSummary(shown, options_.contentWidth.value(), options_.cutSuffix);
  }
  if (noLink(attributes)) return shown;
  return u"<a href='" + link() + u"' " + std::u16string(attributes) + u">" + shown + u"</a>";
}

std::u16string ArticleItem::picture(std::u16string_view file, std::u16string_view attributes) {
  const std::u16string address = attributeText(siteAddress(file));
  // With "0", the result is the bare escaped address and no markup.
  if (noLink(attributes)) return address;
  const std::u16string kind = rt::LCase(rt::Right(file, 3));
  std::u16string size;
  // The size attributes appear only when neither the width nor the height option is "0".
  if (options_.imageWidth != u"0" && options_.imageHeight != u"0") {
    size = u" width='" + options_.imageWidth + u"' height='" + options_.imageHeight + u"'";
  }
  if (kind == u"swf") return flashObject(address, size);
  const bool shown = kind == u"jpg" || kind == u"bmp" || kind == u"png" || kind == u"gif";
  // Extensions other than the four picture kinds and swf, including an empty thumbnail, show the
  // site's NoPic image, still linked.
  const std::u16string source = shown ? address : settings_.sitePath + u"images/NoPic.jpg";
  return u"<a href='" + link() + u"' " + std::u16string(attributes) + u"><img src='" + source +
         u"'" + size + u" border='0' vspace=2></a>";
}

std::u16string ArticleItem::className(std::u16string_view attributes) {
  const ClassNames::Entry* entry = classes_.find(row_[ArticleColumn::Classid]);
  // An unknown class gives empty text; a class without a layout gives its name unlinked.
  if (!entry) return {};
  if (entry->layoutPath.empty() || noLink(attributes)) return entry->name;
  return u"<a href='" +
         attributeText(settings_.sitePath + entry->filepath + u"/index." +
                       pageExtension(entry->layoutPath)) +
         u"'" + std::u16string(attributes) + u">" + entry->name + u"</a>";
}

std::u16string ArticleItem::body(std::u16string_view length, bool plain) {
  const Variant& content = row_[ArticleColumn::Content];
  if (isNullOrEmpty(content)) return {};
  std::u16string shown = rt::text(content);
  // The plain variant strips markup through the filter before [SitePath] is replaced.
  if (plain) shown = markup::applyHtmlFilter(shown, markup::HtmlFilter::All);
  shown = rt::Replace(frame::showStr(shown), u"[SitePath]", settings_.sitePath);
  // An argument of "0" gives the whole body, uncut and unlinked.
  if (noLink(length)) return shown;
  // The argument is the length of the cut, and it stands in the link tag as well.
  shown = frame::gotSummary(shown, CutWidth(Variant(length)).value(), kBodySuffix);
  // A plain body is linked only when the settings ask for it.
  if (plain && !settings_.linkedAutoSummary) return shown;
  return u"<a href='" + link() + u"' " + std::u16string(length) + u">" + shown + u"</a>";
}

std::u16string ArticleItem::ifSet(bool set, std::u16string_view text) const {
  return set ? std::u16string(text) : std::u16string();
}

std::u16string ArticleItem::argumentValue(int field, std::u16string_view argument) {
  switch (field) {
    case kTitleField:
      return title(argument);
    case kSummaryField:
      return shortText(ArticleColumn::Summary, argument);
    case kSubTitleField:
      return shortText(ArticleColumn::SubTitle, argument);
    case kImageField:
      return picture(columnText(ArticleColumn::DefaultPicUrl), argument);
    case kAutoThumbField:
      return picture(thumbnail_, argument);
    case kIncludePicField: {
      const Variant& pictures = row_[ArticleColumn::IncludePic];
      // The argument text is shown when IncludePic is non-zero and nothing is shown when it is
      // null or zero.
      return ifSet(!pictures.isNull() && rt::CDbl(pictures) != 0, argument);
    }
    case kHotField: {
      const Variant& hits = row_[ArticleColumn::Hits];
      const Variant& hot = settings_.hitsOfHot;
      // Shown only when both the hits and the hot threshold are set and the hits reach the
      // threshold.
      return ifSet(!hits.isNull() && !hot.isNull() && rt::CDbl(hits) >= rt::CDbl(hot), argument);
    }
    case kClassNameField:
      return className(argument);
    case kUpdateTimeField: {
      const Variant& time = row_[ArticleColumn::UpdateTime];
      // A value that is not a date gives empty text rather than an error.
      if (!rt::IsDate(time)) return {};
      return frame::formatTime(rt::CDate(time), argument);
    }
    case kContentField:
      return body(argument, false);
    case kAutoSummaryField:
      return body(argument, true);
    default:
      // Field codes with no case here are rejected as an invalid call.
      throw ScriptError(err::InvalidCall);
  }
}

std::u16string ArticleItem::source() {
  const std::u16string from = columnText(ArticleColumn::CopyFrom);
  // An empty source gives a single space.
  if (from.empty()) return u" ";
  if (from.find(u'|') == std::u16string::npos) return plainText(from);
  const std::vector<std::u16string> parts = rt::Split(from, u"|");
  // "Name|address" becomes an outside link to the address, with the escaped name as its text.
  return outsideLink(parts[1], plainText(parts[0]));
}

std::u16string ArticleItem::extraText(int index) {
  if (!extraTexts_) {
    const Variant& extra = row_[ArticleColumn::othertext];
    // Splitting happens once per article. A null field throws, while an empty one gives a single
    // empty field.
    if (extra.isNull()) throw ScriptError(err::InvalidUseOfNull);
    extraTexts_ = rt::Split(rt::text(extra), u"|");
  }
  // A negative index becomes a huge unsigned value and is also reported as out of range.
  if (static_cast<std::size_t>(index) >= extraTexts_->size()) {
    throw ScriptError(err::SubscriptOutOfRange);
  }
  return (*extraTexts_)[index];
}

std::u16string ArticleItem::simpleValue(int field) {
  switch (field) {
    case kAuthorField:
      return plainText(columnText(ArticleColumn::Author));
    case kHitsField:
      return columnText(ArticleColumn::Hits);
    case kInfoIdField:
      return columnText(ArticleColumn::ArticleID);
    case kInfoLinkField:
      return link();
    case kInfoArrField:
      // The item's position on its page, as given to start().
      return rt::formatNumber(static_cast<double>(number_));
    case kStarsField:
      return columnText(ArticleColumn::Stars);
    case kSourceField:
      return source();
    default:
      // Any other code is an extra field when extraTextIndex maps it to a position, and an invalid
      // call otherwise.
      if (extraTextIndex(field) >= 0) return extraText(extraTextIndex(field));
      throw ScriptError(err::InvalidCall);
  }
}

}  // namespace vaxor::render
