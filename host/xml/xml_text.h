#pragma once
// XML documents read the one safe way: the bytes decoded by their byte-order mark or the
// encoding their declaration names (code page 936 for "gb2312"), UTF-8 when neither names one,
// then parsed by pugixml, which skips document type declarations and never follows them: only
// the predefined entities and character references are expanded, so an entity that names a file
// or another entity stays as it was written and nothing grows or is read.

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace vaxor::xml {

// Parses `bytes` into `document`; the reason in words when the bytes are no well-formed document
// in a known encoding, "" on success.
std::u16string loadDocument(pugi::xml_document& document, std::string_view bytes);

// The text of an element as the document object model gives it: all its character data, that of
// its descendants included, in document order.
std::u16string elementText(pugi::xml_node element);

// The first element named `name` below `node` in document order (the first of
// getElementsByTagName), or a null node.
pugi::xml_node firstElement(pugi::xml_node node, std::string_view name);

// Calls `visit` with every element named `name` below `node` in document order until it returns
// false.
template <class Visit>
void forEachElement(pugi::xml_node node, std::string_view name, Visit visit) {
  for (pugi::xml_node at = node.first_child(); at;) {
    if (at.type() == pugi::node_element && name == at.name() && !visit(at)) return;
    if (at.first_child()) {
      at = at.first_child();
      continue;
    }
    while (at && !at.next_sibling() && at != node) at = at.parent();
    if (!at || at == node) return;
    at = at.next_sibling();
  }
}

}  // namespace vaxor::xml
