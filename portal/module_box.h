#pragma once
// The pieces of a module's box on a portal page: its key, the head with the title and the
// button that removes it, and the link to everything the module shows in part. Each value is
// escaped for where it stands, so that a stored title, a feed's link or a key taken from a row
// can end neither its attribute nor the script string of the button.

#include <string>
#include <string_view>

namespace vaxor::portal {

// "bodybar_" + `suffix`: the element id of a module's box (a modelid, or a feed address's
// digest).
std::u16string boxKey(std::u16string_view suffix);

// The key as the markup writes it: between single quotes, as an attribute value and as a
// script string at once.
std::u16string quotedKey(std::u16string_view key);

// "<div id='mainbodyhead'><div id='tx'>" + title + "</div><div id='ima'><a class=\"hrefline\"
// onclick=\"gbdiv('KEY',ID)\"><img src='images/close.gif' border=0 alt='删除'></a></div></div>"
// followed by "<div id='mainbodycontent'>". `title` is text, `id` a whole number.
std::u16string boxHead(std::u16string_view key, std::u16string_view title, std::u16string_view id);

// "<br>&nbsp;&nbsp;<a href=" + address + " target='_blank'>读取全部</a>": the link to the whole
// of a module. A feed's own link must be http or https (`webOnly`); a catalogue module's may also
// be a path of the site. An address that may not be a link leaves the text without one.
std::u16string readAllLink(std::u16string_view address, bool webOnly);

// Closes a box's content and the box.
inline constexpr std::u16string_view kBoxEnd = u"</div></div>";

}  // namespace vaxor::portal
