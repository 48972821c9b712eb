/*
 * Turns raw bytes into a pugixml tree and reads text out of it. Decoding always goes through
 * UTF-16 and back to UTF-8, so the parser sees one encoding whatever the bytes were. Errors come
 * back as a message rather than an exception. The tree walks here and in forEachElement are
 * iterative preorder traversals that stop when they climb back to their starting node.
 */
#include "host/xml/xml_text.h"

#include "host/encoding.h"
#include "host/runtime.h"

namespace vaxor::xml {
namespace {

// The value of the encoding pseudo-attribute of an XML declaration at the start of `bytes`
// (ASCII-compatible encodings only), or "" when there is none.
std::string declaredEncoding(std::string_view bytes) {
  // Only the declaration up to "?>" is searched, or all of the bytes if "?>" is missing. The value
  // runs from the first quote after "encoding" to the next quote of the same kind, so
  // encoding='gb2312' gives gb2312.
  if (!bytes.starts_with("<?xml")) return {};
  std::string_view declaration = bytes.substr(0, bytes.find("?>"));
  std::size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return {};
  at = declaration.find_first_of("\"'", at);
  if (at == std::string_view::npos) return {};
  std::size_t end = declaration.find(declaration[at], at + 1);
  if (end == std::string_view::npos) return {};
  return std::string(declaration.substr(at + 1, end - at - 1));
}

}  // namespace

std::u16string loadDocument(pugi::xml_document& document, std::string_view bytes) {
  std::string charset;
  if (bytes.starts_with("\xEF\xBB\xBF")) {
    bytes.remove_prefix(3);
    charset = "utf-8";
  } else if (bytes.starts_with("\xFF\xFE")) {
    bytes.remove_prefix(2);
    charset = "utf-16le";
  } else if (bytes.starts_with("\xFE\xFF")) {
    bytes.remove_prefix(2);
    charset = "utf-16be";
  } else if (bytes.starts_with(std::string_view("<\0", 2))) {
    charset = "utf-16le";
  } else if (bytes.starts_with(std::string_view("\0<", 2))) {
    charset = "utf-16be";
  } else {
    charset = declaredEncoding(bytes);
    if (charset.empty()) charset = "utf-8";
  }
  // An unknown charset fails before any parsing, with its name in the message.
  if (!isKnownCharset(charset)) return u"不支持的字符集：" + fromUtf8(charset);
  const std::string utf8 = toUtf8(decodeText(bytes, charset));
  // parse_ws_pcdata_single keeps an element's only child even when it is all whitespace, so the
  // text of <a> </a> is " " rather than "". The offset reported in an error counts bytes of the
  // re-encoded UTF-8 buffer, not of `bytes`.
  pugi::xml_parse_result parsed =
      document.load_buffer(utf8.data(), utf8.size(),
                           pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
  if (!parsed) {
    return fromUtf8(parsed.description()) + u"（位置 " + rt::CStr(Variant::number(parsed.offset)) +
           u"）";
  }
  if (!document.document_element()) return u"文档没有根元素";
  return {};
}

std::u16string elementText(pugi::xml_node element) {
  std::string text;
  for (pugi::xml_node node = element.first_child(); node;) {
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) {
      text += node.value();
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling() && node != element) node = node.parent();
    // Having climbed out of finished subtrees, reaching `element` again ends the walk, so siblings
    // of `element` are never read. For <a>x<b>y</b><![CDATA[z]]></a> the result is "xyz".
    if (!node || node == element) break;
    node = node.next_sibling();
  }
  return fromUtf8(text);
}

pugi::xml_node firstElement(pugi::xml_node node, std::string_view name) {
  pugi::xml_node found;
  // Returning false stops the walk at the first match.
  forEachElement(node, name, [&](pugi::xml_node element) {
    found = element;
    return false;
  });
  return found;
}

}  // namespace vaxor::xml
