#include "app/objects.h"

#include "host/objects/dictionary.h"
#include "host/regexp/regexp_object.h"

namespace vaxor {

void registerAllObjects(ObjectFactory& factory) {
  factory.add(u"Scripting.Dictionary",
              [](ScriptingContext&) { return std::make_shared<Dictionary>(); });
  registerRegExp(factory);
}

}  // namespace vaxor
