#pragma once
// `vaxor call PAGE.json`: runs one page description and prints a JSON account of it.

#include <iosfwd>
#include <string>

namespace vaxor::cli {

// Runs the page description at `path` ("-" for standard input) and writes the account to `out`.
// Returns the process exit status: 0 when the page ran, 2 when the description is unusable (the
// reason goes to `err` on one line).
int runCallCommand(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
