#pragma once
// The table of every object a page can create by programmatic identifier: the component's four
// classes and the platform objects that pages and the system ask for.

#include "host/page/factory.h"

namespace vaxor::app {

void registerAllObjects(ObjectFactory& factory);

}  // namespace vaxor::app
