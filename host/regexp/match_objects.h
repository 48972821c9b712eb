#pragma once
// The page-facing results of RegExp.Execute: a Matches collection of Match objects, each with a
// SubMatches collection. They share one read-only list of matches.

#include <vector>

#include "host/dispatch.h"
#include "host/regexp/regexp.h"

namespace vaxor {

ObjectPtr makeMatchCollection(std::vector<regex::Match> matches);

}  // namespace vaxor
