#pragma once
// `vaxor init DIR`: a new site folder made from the demo site, ready to publish.

#include <iosfwd>

namespace vaxor::cli {

class CommandLine;

// Declares `vaxor init`. Exit status 0, or 2 with a message on `err`.
void addInitCommand(CommandLine& commands, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
