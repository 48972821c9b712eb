/*
 * Builds the markup of one banner and escapes it so it can sit inside a script string.
 * displaybanner picks an image or the advertiser's code, wraps both the image and an optional
 * caption in one shared anchor, and hands the result to scriptBannerText as its last step.
 * bannertarget is rewritten in the caller's variable before the anchor is built, because the
 * anchor reads it back.
 */
#include "ads/banner_markup.h"

#include "host/markup_escapes.h"
#include "host/runtime.h"

namespace vaxor::ads {
namespace {

// The click-through page's address, the banner and zone numbers and the font of the text line
// belong to the advertising pages; none of them reaches this method, so they stay empty.
constexpr std::u16string_view kBase = u"";
constexpr std::u16string_view kBannerNumber = u"";
constexpr std::u16string_view kZoneNumber = u"";
constexpr std::u16string_view kFontFace = u"";
constexpr std::u16string_view kFontSize = u"";

// The anchor's href and the $$URL$$ placeholder in advertiser code both come from here, so they
// always name the same address.
std::u16string clickThrough() {
  return std::u16string(kBase) + u"abmc.asp?b=" + std::u16string(kBannerNumber) + u"&z=" +
         std::u16string(kZoneNumber);
}

}  // namespace

Variant displaybanner(const Variant& bannerfile, const Variant& bannercode, Variant& bannertarget,
                      const Variant& link, const Variant& bannertext) {
  // Any non-empty target is replaced by the attribute text itself, so the caller sees the
  // attribute afterwards; this must run before linkStart is built, which appends it.
  if (!rt::text(bannertarget).empty()) bannertarget = Variant(u" target=\"_blank\"");
  std::u16string linkStart, linkEnd;
  // With an empty link, linkStart and linkEnd stay empty, so the image and the caption below are
  // inserted without an anchor.
  if (!rt::text(link).empty()) {
    linkStart = u"<a href=\"" + clickThrough() + u"\"" + rt::text(bannertarget) + u">";
    linkEnd = u"</a>";
  }
  std::u16string banner;
  const std::u16string file = rt::text(bannerfile);
  if (!file.empty()) {
    std::u16string address = file;
    if (rt::LCase(file).find(u"http://") == std::u16string::npos) {
      address = std::u16string(kBase) + file;
    }
    // Only the image address goes through attributeText; the advertiser code in the else branch is
    // used as given apart from the $$URL$$ substitution.
    banner = linkStart + u"<img src=\"" + attributeText(address) + u"\" border=0>" + linkEnd;
  } else {
    banner = rt::Replace(rt::text(bannercode), u"$$URL$$", clickThrough());
  }
  const std::u16string caption = rt::text(bannertext);
  if (!caption.empty()) {
    // The caption adds a second table row under the banner and gets its own copy of the same
    // anchor.
    banner = u"<table border=0 cellspacing=0 cellpadding=0><tr><td align=center>" + banner +
             u"</td></tr><tr><td align=center><font face=" + std::u16string(kFontFace) + u" size=" +
             std::u16string(kFontSize) + u">" + linkStart + caption + linkEnd +
             u"</font></td></tr></table>";
  }
  return Variant(scriptBannerText(banner));
}

std::u16string scriptBannerText(std::u16string_view banner) {
  // Backslashes are doubled first so that the backslashes added by later steps are not doubled
  // again: an apostrophe ends as \' and not as \\'.
  std::u16string s = rt::Replace(banner, u"\\", u"\\\\");
  s = rt::Replace(s, u"'", u"\\'");
  // CR LF is replaced before lone CR and LF, so the pair gives a single \n rather than \r\n.
  s = rt::Replace(s, u"\r\n", u"\\n");
  s = rt::Replace(s, u"\r", u"\\r");
  s = rt::Replace(s, u"\n", u"\\n");
  s = rt::Replace(s, u"\u2028", u"\\u2028");
  s = rt::Replace(s, u"\u2029", u"\\u2029");
  s = rt::Replace(s, u"/", u"\\/");
  s = rt::Replace(s, u"\"", u"\\\"");
  // Comment markers are removed last; the "/" and quote escaping before it cannot change them,
  // since neither marker holds those characters.
  s = rt::Replace(s, u"<!--", u"");
  return rt::Replace(s, u"-->", u"");
}

}  // namespace vaxor::ads
