#pragma once
// `vaxor call PAGE.json`: runs one page description and prints a JSON account of it.

#include <iosfwd>

namespace vaxor::cli {

class CommandLine;

// Declares `vaxor call`: runs the page description it names ("-" for standard input) and writes
// the account to `out`. Exit status 0 when the page ran, 2 when the description is unusable (the
// reason goes to `err` on one line).
void addCallCommand(CommandLine& commands, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
