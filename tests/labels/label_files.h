#pragma once
// Label files for tests: written below the web root's label folder in a chosen encoding.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "host/encoding.h"

namespace vaxor::test {

struct LabelContent {
  std::u16string type = {};
  std::u16string css = {};
  std::u16string attr = {};
  std::u16string name = {};      // CodeName: a script file is published when set
  std::u16string extFile = {};   // CodeExtFile
  std::u16string encoding = {};  // CodeEncoding; the element is left out when empty
};

// The XML document of a label, declared and encoded in `charset`.
inline std::string labelDocument(const LabelContent& content, std::string_view charset = "utf-8") {
  std::u16string xml = u"<?xml version=\"1.0\" encoding=\"" + fromUtf8(charset) +
                       u"\"?>\r\n<Label><CodeID>1</CodeID><CodeName>" + content.name +
                       u"</CodeName><CodeType>" + content.type + u"</CodeType><CodeCss><![CDATA[" +
                       content.css + u"]]></CodeCss><CodeAttr>" + content.attr +
                       u"</CodeAttr><CodeIntro>test</CodeIntro><CodeExtFile>" + content.extFile +
                       u"</CodeExtFile>";
  if (!content.encoding.empty()) xml += u"<CodeEncoding>" + content.encoding + u"</CodeEncoding>";
  xml += u"</Label>";
  return encodeText(xml, charset);
}

inline void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Writes "/Templets/Model/<name>.xml" below `webRoot`.
inline void writeLabel(const std::filesystem::path& webRoot, std::string_view name,
                       const LabelContent& content, std::string_view charset = "utf-8") {
  writeFile(webRoot / "Templets" / "Model" / (std::string(name) + ".xml"),
            labelDocument(content, charset));
}

}  // namespace vaxor::test
