/*
 * Registers "vaxor.MySelf" with the object factory; the lambda returns a new shared MySelf and
 * ignores the context.
 */
#include "member/register.h"

#include <memory>

#include "host/page/factory.h"
#include "member/myself.h"

namespace vaxor::member {

void registerMemberObjects(ObjectFactory& factory) {
  factory.add(u"vaxor.MySelf", [](ScriptingContext&) { return std::make_shared<MySelf>(); });
}

}  // namespace vaxor::member
