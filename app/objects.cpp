#include "app/objects.h"

namespace vaxor {

void registerAllObjects(ObjectFactory& factory) { (void)factory; }

}  // namespace vaxor
