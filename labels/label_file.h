#pragma once
// A label file: a small XML document that holds a label's type, its text (a block tag with an item
// template, or static HTML) and its list options. The administration pages write these files in
// whatever encoding they declare; this component only reads them.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vaxor::labels {

struct LabelFile {
  // The text of the first element of each name anywhere below the root; "" when missing.
  std::u16string CodeID, CodeName, CodeFileName, CodeType, CodeCss, CodeAttr, CodeIntro,
      CodeExtFile;
  // The character set of the files the label is published as; "GB2312" when the element is
  // missing or empty.
  std::u16string CodeEncoding;

  // `CodeType` as a number: 0 when empty, nullopt when it is not a number.
  std::optional<int32_t> type() const;
};

// Why a label file could not be used, in words for the administrator.
struct LabelFileError {
  std::u16string reason;
};

// Reads a label file from its bytes: the encoding comes from a byte-order mark or the XML
// declaration (code page 936 for "gb2312"), UTF-8 when neither names one. Document type
// declarations are skipped, never followed; only the predefined entities and character
// references are expanded.
std::variant<LabelFile, LabelFileError> parseLabelFile(std::string_view bytes);

}  // namespace vaxor::labels
