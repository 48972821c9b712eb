#pragma once
// `vaxor segment`: a text cut into words with a site's dictionary, as the site's search index
// will hold it.

#include <iosfwd>

namespace vaxor::cli {

class CommandLine;

// Declares `vaxor segment`. Exit status 0, 1 when the text cannot be read or the site's
// dictionary cannot be loaded, 2 for a usage error.
void addSegmentCommand(CommandLine& commands, std::istream& in, std::ostream& out,
                       std::ostream& err);

}  // namespace vaxor::cli
