#pragma once
// The page-facing regular-expression object, "VBScript.RegExp": properties Pattern, IgnoreCase,
// Global and MultiLine (text "" and all false at first), methods Test, Replace and Execute.
// The pattern is compiled when first used, so a malformed one fails there (ScriptError 5017).

#include "host/dispatch.h"
#include "host/page/factory.h"

namespace vaxor {

ObjectPtr makeRegExp();

// Makes "VBScript.RegExp" creatable by pages.
void registerRegExp(ObjectFactory& factory);

}  // namespace vaxor
