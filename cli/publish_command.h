#pragma once
// `vaxor publish`: publishes a site the way the administration pages drove the publishers.

#include <iosfwd>

namespace vaxor::cli {

class CommandLine;

// Declares `vaxor publish`. Exit status: 0 when everything was published, 1 when a publisher
// reported failures, 2 for unusable settings or arguments, 130 when stopped by Ctrl-C.
void addPublishCommand(CommandLine& commands, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
