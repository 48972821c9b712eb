#pragma once
// `vaxor call PAGE.json`: runs one page description and prints a JSON account of it.

#include <filesystem>
#include <iosfwd>
#include <string>
#include <string_view>

namespace vaxor {
class ObjectFactory;
}  // namespace vaxor

namespace vaxor::cli {

class CommandLine;

// Declares `vaxor call`: runs the page description it names ("-" for standard input) and writes
// the account to `out`. Exit status 0 when the page ran, 2 when the description is unusable (the
// reason goes to `err` on one line).
void addCallCommand(CommandLine& commands, std::ostream& out, std::ostream& err);
// The same for a file outside the command line; the exit status as above.
int runCallCommand(const std::string& path, std::ostream& out, std::ostream& err);
// The same for a description already read: `name` names it in messages, relative paths start in
// `pageFolder`, and the page creates its objects from `factory`.
int runPageDescription(std::string_view text, const std::string& name,
                       const std::filesystem::path& pageFolder, const ObjectFactory& factory,
                       std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
