#pragma once
// `vaxor segment`: a text cut into words with a site's dictionary, as the site's search index
// will hold it.

#include <iosfwd>
#include <string>
#include <vector>

namespace vaxor::cli {

// args: the words after "segment". Exit status 0, 1 when the text cannot be read or the site's
// dictionary cannot be loaded, 2 for a usage error.
int runSegmentCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                      std::ostream& err);

}  // namespace vaxor::cli
