/*
 * Registers PortalSelf under "vaxor.MySelf"; each creation by a page gets a new PortalSelf.
 */
#include "portal/register.h"

#include <memory>

#include "host/page/factory.h"
#include "portal/portal_self.h"

namespace vaxor::portal {

void registerPortalObjects(ObjectFactory& factory) {
  factory.add(u"vaxor.MySelf", [](ScriptingContext&) { return std::make_shared<PortalSelf>(); });
}

}  // namespace vaxor::portal
