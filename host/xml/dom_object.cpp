/*
 * Exposes a pugixml document to pages as a scriptable object. DomDocument owns a shared pointer to
 * the parsed document, and each DomElement or DomNodeList it hands out holds that same pointer
 * beside its nodes. Those results therefore stay readable after the page drops the document or
 * loads another into it. Element lookups walk the tree in document order and collect every match
 * into a list at once. Each list item is wrapped in a fresh element object on request. The member
 * tables are built once per process as function statics and shared by all instances.
 */
#include "host/xml/dom_object.h"

#include <vector>

#include "host/encoding.h"
#include "host/page/factory.h"
#include "host/runtime.h"

namespace vaxor::xml {
namespace {

using Document = std::shared_ptr<pugi::xml_document>;

class DomElement final : public Dispatch {
 public:
  DomElement(Document document, pugi::xml_node node)
      : document_(std::move(document)), node_(node) {}
  std::u16string_view progId() const override { return u"IXMLDOMElement"; }
  const MemberDirectory& members() const override;

  Document document_;  // keeps the node's document alive
  pugi::xml_node node_;
};

class DomNodeList final : public Dispatch {
 public:
  DomNodeList(Document document, std::vector<pugi::xml_node> nodes)
      : document_(std::move(document)), nodes_(std::move(nodes)) {}
  std::u16string_view progId() const override { return u"IXMLDOMNodeList"; }
  const MemberDirectory& members() const override;

  // The element at `index` (from 0), or Nothing past the end, as the platform's lists answer.
  Variant item(const Variant& index) const {
    int64_t at = rt::CLng(index);
    // CLng converts the index first, so "2" and 2 address the same item. A negative or too large
    // index gives Nothing rather than an error.
    if (at < 0 || at >= static_cast<int64_t>(nodes_.size())) return Variant(ObjectPtr());
    return Variant(ObjectPtr(std::make_shared<DomElement>(document_, nodes_[at])));
  }

  Document document_;
  std::vector<pugi::xml_node> nodes_;
};

// Collects every element named `name` below `below` into one list, comparing names exactly in
// UTF-8. The visitor always returns true, so the walk never stops early.
Variant elementsNamed(const Document& document, pugi::xml_node below, const Variant& name) {
  std::string wanted = toUtf8(rt::CStr(name));
  std::vector<pugi::xml_node> found;
  forEachElement(below, wanted, [&](pugi::xml_node element) {
    found.push_back(element);
    return true;
  });
  return Variant(ObjectPtr(std::make_shared<DomNodeList>(document, std::move(found))));
}

const MemberDirectory& DomElement::members() const {
  static const MemberTable<DomElement> table =
      MemberTable<DomElement>()
          .property(
              u"text", [](DomElement& e, Args&) { return Variant(elementText(e.node_)); }, nullptr)
          .property(
              u"nodeName", [](DomElement& e, Args&) { return Variant(fromUtf8(e.node_.name())); },
              nullptr)
          .method(u"getElementsByTagName", 1,
                  [](DomElement& e, Args& a) { return elementsNamed(e.document_, e.node_, a[0]); });
  return table;
}

const MemberDirectory& DomNodeList::members() const {
  // defaultMember makes list(i) mean list.item(i).
  static const MemberTable<DomNodeList> table =
      MemberTable<DomNodeList>()
          .property(
              u"length",
              [](DomNodeList& l, Args&) { return Variant(static_cast<int32_t>(l.nodes_.size())); },
              nullptr)
          .method(u"item", 1, [](DomNodeList& l, Args& a) { return l.item(a[0]); })
          .defaultMember(u"item");
  return table;
}

// A read-write property of the document that loading ignores: documents load synchronously,
// are never validated and never resolve anything outside.
void setting(MemberTable<DomDocument>& t, std::u16string_view name, Variant DomDocument::*field) {
  // The setter stores whatever value is assigned, unconverted, and returns Empty; the getter
  // returns the value as stored.
  t.property(
      name, [field](DomDocument& d, Args&) { return d.*field; },
      [field](DomDocument& d, Args& a) {
        d.*field = a.newValue();
        return Variant();
      });
}

}  // namespace

DomDocument::DomDocument(std::u16string progId)
    : progId_(std::move(progId)), document_(std::make_shared<pugi::xml_document>()) {}

bool DomDocument::loadBytes(std::string_view bytes) {
  // Parses into a fresh document so that a failed parse never leaves the old one half replaced. On
  // failure the object falls back to an empty document, whose documentElement is Nothing. Elements
  // handed out earlier keep the old document alive through their own pointers.
  auto document = std::make_shared<pugi::xml_document>();
  parseError_ = loadDocument(*document, bytes);
  document_ = parseError_.empty() ? document : std::make_shared<pugi::xml_document>();
  return parseError_.empty();
}

bool DomDocument::loadXML(std::u16string_view text) {
  // A text has no bytes to declare an encoding for: it is read as the UTF-8 it becomes.
  std::string utf8 = toUtf8(text);
  // The declaration is dropped because it may name an encoding, such as gb2312, that the UTF-8
  // bytes are no longer in; loadDocument would otherwise decode them by that name. A declaration
  // without "?>" is left in place.
  if (utf8.starts_with("<?xml")) {
    std::size_t end = utf8.find("?>");
    if (end != std::string::npos) utf8.erase(0, end + 2);
  }
  return loadBytes(utf8);
}

const MemberDirectory& DomDocument::members() const {
  static const MemberTable<DomDocument> table = [] {
    MemberTable<DomDocument> t;
    setting(t, u"async", &DomDocument::async_);
    setting(t, u"validateOnParse", &DomDocument::validateOnParse_);
    setting(t, u"resolveExternals", &DomDocument::resolveExternals_);
    t.method(u"loadXML", 1,
             [](DomDocument& d, Args& a) { return Variant(d.loadXML(rt::CStr(a[0]))); });
    t.method(u"getElementsByTagName", 1, [](DomDocument& d, Args& a) {
      // An xml_document is itself a node, so this search covers the whole document, root included.
      return elementsNamed(d.document_, *d.document_, a[0]);
    });
    t.property(
        u"documentElement",
        [](DomDocument& d, Args&) {
          pugi::xml_node root = d.document_->document_element();
          // A document with no root, such as the empty one left by a failed load, gives Nothing.
          if (!root) return Variant(ObjectPtr());
          return Variant(ObjectPtr(std::make_shared<DomElement>(d.document_, root)));
        },
        nullptr);
    t.property(
        u"parseErrorText", [](DomDocument& d, Args&) { return Variant(d.parseError()); }, nullptr);
    return t;
  }();
  return table;
}

void registerXmlObjects(ObjectFactory& factory) {
  // Both names build the same kind of object, which reports the name it was created under. Each
  // factory lambda keeps its own copy of that name.
  for (std::u16string_view id : {u"Microsoft.XMLDOM", u"Msxml2.DOMDocument"}) {
    const std::u16string progId(id);
    factory.add(progId,
                [progId](ScriptingContext&) { return std::make_shared<DomDocument>(progId); });
  }
}

}  // namespace vaxor::xml
