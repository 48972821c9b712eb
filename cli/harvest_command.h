#pragma once
// `vaxor harvest`: runs the list phase and the detail phase of a harvest in process, following
// the refresh answers of each step the way the administration page did.

#include <iosfwd>
#include <string>
#include <vector>

namespace vaxor::cli {

// args: the words after "harvest". Exit status: 0 when every project was harvested, 1 when a
// project failed, 2 for unusable settings or arguments, 130 when stopped by Ctrl-C.
int runHarvestCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
