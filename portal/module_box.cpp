/*
 * Builds the markup pieces of a module box, each value escaped for the place it stands.
 * readAllLink falls back to an anchor without href when the address fails the chosen check.
 */
#include "portal/module_box.h"

#include "host/markup_escapes.h"
#include "member/markup_escape.h"
#include "portal/feed_items.h"

namespace vaxor::portal {

std::u16string boxKey(std::u16string_view suffix) {
  return u"bodybar_" + std::u16string(suffix);
}

std::u16string quotedKey(std::u16string_view key) {
  // scriptStringText first escapes the key for a single-quoted script string, then attributeText
  // escapes that result for the attribute around it.
  return u"'" + attributeText(scriptStringText(key, u'\'')) + u"'";
}

std::u16string boxHead(std::u16string_view key, std::u16string_view title, std::u16string_view id) {
  return u"<div id='mainbodyhead'><div id='tx'>" + member::escapeMarkup(title) +
         u"</div><div id='ima'><a class=\"hrefline\" onclick=\"gbdiv(" + quotedKey(key) + u"," +
         std::u16string(id) +
         u")\"><img src='images/close.gif' border=0 alt='删除'></a></div></div>"
         u"<div id='mainbodycontent'>";
}

std::u16string readAllLink(std::u16string_view address, bool webOnly) {
  const bool linkable = webOnly ? isWebAddress(address) : isLinkableAddress(address);
  if (!linkable) return u"<br>&nbsp;&nbsp;<a target='_blank'>读取全部</a>";
  return u"<br>&nbsp;&nbsp;<a href=" + unquotedAttributeText(address) +
         u" target='_blank'>读取全部</a>";
}

}  // namespace vaxor::portal
