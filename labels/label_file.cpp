/*
 * Parses a label file's XML bytes into a LabelFile. After the document loads, one depth-first walk
 * below the root element fills nine text fields, each from the first element bearing its name. An
 * encoding left empty becomes GB2312. type() reads CodeType as a number for callers.
 */
#include "labels/label_file.h"

#include <pugixml.hpp>

#include <array>

#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"
#include "host/xml/xml_text.h"

namespace vaxor::labels {

std::optional<int32_t> LabelFile::type() const {
  // Empty text counts as type 0. Text that parseNumber rejects gives nullopt, so only numeric text
  // such as "11" reaches CLng.
  if (CodeType.empty()) return 0;
  if (!rt::parseNumber(CodeType)) return std::nullopt;
  return rt::CLng(Variant(CodeType));
}

std::variant<LabelFile, LabelFileError> parseLabelFile(std::string_view bytes) {
  pugi::xml_document document;
  // A non-empty message from loadDocument means the bytes could not be loaded, and that message
  // becomes the error.
  if (std::u16string error = xml::loadDocument(document, bytes); !error.empty()) {
    return LabelFileError{error};
  }
  pugi::xml_node root = document.document_element();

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
  // Once a name's flag is set, later elements with that name are ignored.
  std::array<bool, kFields.size()> found{};
  // One walk in document order takes the first element of each name.
  for (pugi::xml_node node = root.first_child(); node;) {
    if (node.type() == pugi::node_element) {
      for (std::size_t i = 0; i < kFields.size(); ++i) {
        if (!found[i] && std::string_view(node.name()) == kFields[i].name) {
          found[i] = true;
          label.*kFields[i].member = xml::elementText(node);
        }
      }
    }
    // The walk descends first. Otherwise it climbs until some ancestor has a next sibling,
    // stopping at the root. For root > a > b followed by c, it visits a, b, then c.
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
