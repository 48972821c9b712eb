#include "labels/label_file.h"

#include <pugixml.hpp>

#include <array>

#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"

namespace vaxor::labels {
namespace {

struct Decoded {
  std::u16string text;
  std::u16string error;
};

// The value of the encoding pseudo-attribute of an XML declaration at the start of `bytes`
// (ASCII-compatible encodings only), or "" when there is none.
std::string declaredEncoding(std::string_view bytes) {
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

Decoded decodeDocument(std::string_view bytes) {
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
  if (!isKnownCharset(charset)) {
    return {{}, u"不支持的字符集：" + fromUtf8(charset)};
  }
  return {decodeText(bytes, charset), {}};
}

// The text of an element as the document object model gives it: all its character data, that
// of its descendants included, in document order.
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
    if (!node || node == element) break;
    node = node.next_sibling();
  }
  return fromUtf8(text);
}

}  // namespace

std::optional<int32_t> LabelFile::type() const {
  if (CodeType.empty()) return 0;
  if (!rt::parseNumber(CodeType)) return std::nullopt;
  return rt::CLng(Variant(CodeType));
}

std::variant<LabelFile, LabelFileError> parseLabelFile(std::string_view bytes) {
  Decoded decoded = decodeDocument(bytes);
  if (!decoded.error.empty()) return LabelFileError{decoded.error};
  const std::string utf8 = toUtf8(decoded.text);
  pugi::xml_document document;
  pugi::xml_parse_result parsed = document.load_buffer(
      utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_ws_pcdata_single,
      pugi::encoding_utf8);
  if (!parsed) {
    return LabelFileError{fromUtf8(parsed.description()) + u"（位置 " +
                          rt::CStr(Variant::number(parsed.offset)) + u"）"};
  }
  pugi::xml_node root = document.document_element();
  if (!root) return LabelFileError{u"文档没有根元素"};

  LabelFile label;
  struct Field {
    const char* name;
    std::u16string LabelFile::*member;
  };
  static constexpr std::array<Field, 9> kFields = {{
      {"CodeID", &LabelFile::CodeID},
      {"CodeName", &LabelFile::CodeName},
      {"CodeFileName", &LabelFile::CodeFileName},
      {"CodeType", &LabelFile::CodeType},
      {"CodeCss", &LabelFile::CodeCss},
      {"CodeAttr", &LabelFile::CodeAttr},
      {"CodeIntro", &LabelFile::CodeIntro},
      {"CodeExtFile", &LabelFile::CodeExtFile},
      {"CodeEncoding", &LabelFile::CodeEncoding},
  }};
  std::array<bool, kFields.size()> found{};
  // One walk in document order takes the first element of each name.
  for (pugi::xml_node node = root.first_child(); node;) {
    if (node.type() == pugi::node_element) {
      for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (!found[i] && std::string_view(node.name()) == kFields[i].name) {
          found[i] = true;
          label.*kFields[i].member = elementText(node);
        }
      }
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && !node.next_sibling() && node != root) node = node.parent();
    if (!node || node == root) break;
    node = node.next_sibling();
  }
  if (label.CodeEncoding.empty()) label.CodeEncoding = u"GB2312";
  return label;
}

}  // namespace vaxor::labels
