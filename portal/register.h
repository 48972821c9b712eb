#pragma once
// Makes the member class with the portal creatable by pages ("vaxor.MySelf").

namespace vaxor {
class ObjectFactory;
}

namespace vaxor::portal {

void registerPortalObjects(ObjectFactory& factory);

}  // namespace vaxor::portal
