#pragma once
// `vaxor serve`: browse a published site on 127.0.0.1.

#include <iosfwd>
#include <string>
#include <vector>

namespace vaxor::cli {

int runServeCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
