#pragma once
// `vaxor harvest`: runs the list phase and the detail phase of a harvest in process, following
// the refresh answers of each step the way the administration page did.

#include <iosfwd>

namespace vaxor::cli {

class CommandLine;

// Declares `vaxor harvest`. Exit status: 0 when every project was harvested, 1 when a
// project failed, 2 for unusable settings or arguments, 130 when stopped by Ctrl-C.
void addHarvestCommand(CommandLine& commands, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
