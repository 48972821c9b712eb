#pragma once
// The document object that pages create as "Microsoft.XMLDOM" or "Msxml2.DOMDocument", in the
// part that reading a document needs: loadXML, getElementsByTagName, element lists (length,
// item) and elements (text, nodeName, getElementsByTagName). Documents are read the one way of
// xml_text.h: no document type, no external entity, no network.

#include <memory>
#include <string>
#include <string_view>

#include "host/dispatch.h"
#include "host/xml/xml_text.h"

namespace vaxor {

class ObjectFactory;

namespace xml {

class DomDocument final : public Dispatch {
 public:
  explicit DomDocument(std::u16string progId = u"Microsoft.XMLDOM");

  // Replaces the document by the one `bytes` hold; false (and an empty document) when they hold
  // none, with the reason in parseError().
  bool loadBytes(std::string_view bytes);
  bool loadXML(std::u16string_view text);
  const std::u16string& parseError() const { return parseError_; }
  const pugi::xml_document& document() const { return *document_; }

  std::u16string_view progId() const override { return progId_; }
  const MemberDirectory& members() const override;

 private:
  std::u16string progId_;
  std::shared_ptr<pugi::xml_document> document_;
  std::u16string parseError_;
  Variant async_ = Variant(true), validateOnParse_ = Variant(true),
          resolveExternals_ = Variant(false);
};

void registerXmlObjects(ObjectFactory& factory);

}  // namespace xml
}  // namespace vaxor
