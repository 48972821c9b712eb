#pragma once
// `vaxor init DIR`: a new site folder made from the demo site, ready to publish.

#include <iosfwd>
#include <string>
#include <vector>

namespace vaxor::cli {

// args: the words after "init". Exit status 0, or 2 with a message on `err`.
int runInitCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
