#pragma once
// Makes the member class creatable by pages ("vaxor.MySelf").

namespace vaxor {
class ObjectFactory;
}

namespace vaxor::member {

void registerMemberObjects(ObjectFactory& factory);

}  // namespace vaxor::member
