/*
 * Registers SplitWord with the page object factory, so each creation by name gets a new object.
 */
#include "segment/register.h"

#include <memory>

#include "host/page/factory.h"
#include "segment/split_word.h"

namespace vaxor::segment {

void registerSegmentObjects(ObjectFactory& factory) {
  factory.add(u"vaxor.SplitWord", [](ScriptingContext&) { return std::make_shared<SplitWord>(); });
}

}  // namespace vaxor::segment
