#pragma once
// `vaxor publish`: publishes a site the way the administration pages drove the publishers.

#include <iosfwd>
#include <string>
#include <vector>

namespace vaxor::cli {

// args: the words after "publish". Exit status: 0 when everything was published, 1 when a
// publisher reported failures, 2 for unusable settings or arguments, 130 when stopped by Ctrl-C.
int runPublishCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
