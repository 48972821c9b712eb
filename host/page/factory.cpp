/*
 * Maps identifiers to makers under an ASCII-lowercased key, so lookups ignore case while progIds
 * returns each identifier as spelled when it was added.
 */
#include "host/page/factory.h"

#include "host/page/context.h"

namespace vaxor {

void ObjectFactory::add(std::u16string_view progId, Maker make) {
  // Adding an identifier again, in any case, replaces the earlier maker and the earlier spelling.
  makers_[asciiLower(progId)] = {std::u16string(progId), std::move(make)};
}

bool ObjectFactory::has(std::u16string_view progId) const {
  return makers_.contains(asciiLower(progId));
}

std::vector<std::u16string> ObjectFactory::progIds() const {
  std::vector<std::u16string> ids;
  ids.reserve(makers_.size());
  for (const auto& [key, entry] : makers_) ids.push_back(entry.progId);
  return ids;
}

ObjectPtr ObjectFactory::create(std::u16string_view progId, ScriptingContext& context) const {
  auto it = makers_.find(asciiLower(progId));
  if (it == makers_.end()) {
    throw ScriptError(err::CannotCreateObject, u"ActiveX component can't create object: '" +
                                                   std::u16string(progId) + u"'");
  }
  return it->second.make(context);
}

}  // namespace vaxor
