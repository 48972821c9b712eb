#pragma once
// Label files for tests: written below the web root's label folder in a chosen encoding.

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "host/encoding.h"

namespace vaxor::test {

struct LabelSpec {
  std::u16string type = {};
  std::u16string css = {};
  std::u16string attr = {};
  std::u16string name = {};      // CodeName: a script file is published when set
  std::u16string extFile = {};   // CodeExtFile
  std::u16string encoding = {};  // CodeEncoding; the element is left out when empty
};

// The XML document of a label, declared and encoded in `charset`.
inline std::string labelDocument(const LabelSpec& spec, std::string_view charset = "utf-8") {
  std::u16string xml = u"<?xml version=\"1.0\" encoding=\"" + fromUtf8(charset) +
                       u"\"?>\r\n<Label><CodeID>1</CodeID><CodeName>" + spec.name +
                       u"</CodeName><CodeType>" + spec.type + u"</CodeType><CodeCss><![CDATA[" +
                       spec.css + u"]]></CodeCss><CodeAttr>" + spec.attr +
                       u"</CodeAttr><CodeIntro>test</CodeIntro><CodeExtFile>" + spec.extFile +
                       u"</CodeExtFile>";
  if (!spec.encoding.empty()) xml += u"<CodeEncoding>" + spec.encoding + u"</CodeEncoding>";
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
                       const LabelSpec& spec, std::string_view charset = "utf-8") {
  writeFile(webRoot / "Templets" / "Model" / (std::string(name) + ".xml"),
            labelDocument(spec, charset));
}

}  // namespace vaxor::test
