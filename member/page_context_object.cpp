#include "member/page_context_object.h"

#include "host/page/server.h"

namespace vaxor::member {

Variant PageContextObject::invoke(std::u16string_view name, CallKind kind, std::span<Variant>) {
  if (kind == CallKind::PropertyPut) throw ScriptError(err::WrongArgCount);
  std::u16string key = asciiLower(name);
  if (key == u"server") return Variant(ObjectPtr(context_.server));
  if (key == u"request") return Variant(ObjectPtr(context_.request));
  if (key == u"response") return Variant(ObjectPtr(context_.response));
  if (key == u"session") return Variant(ObjectPtr(context_.session));
  if (key == u"application") return Variant(ObjectPtr(context_.application));
  throw ScriptError(err::NoSuchMember);
}

}  // namespace vaxor::member
