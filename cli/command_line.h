#pragma once
// The `vaxor` command line: the commands, their options and their help, parsed in one way for
// every command. A command declares its options and arguments on the CLI11 parser that add()
// gives it and does its work in `run`, after the parse.
//
// Every mistake on the command line ends the same way: "vaxor COMMAND: what is wrong" and the
// command's usage on the error stream, exit status 2. `--help` (or `-h`) prints the usage on
// the output stream, exit status 0.

#include <CLI/CLI.hpp>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace vaxor::cli {

// Thrown by a command's `run` for arguments that the parse let through but that make no sense
// together ("say what to publish"); reported like a parse error.
struct UsageError {
  std::string message;
};

class CommandLine {
 public:
  // `usage` is the text of `vaxor --help`.
  explicit CommandLine(std::string usage);

  // Declares `vaxor NAME`. `run` gives the exit status; it may throw UsageError.
  CLI::App& add(const std::string& name, const std::string& description,
                std::function<int()> run);

  // Parses `args` (the words after the program name) and runs the command they name.
  int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

 private:
  struct Command {
    std::string name;
    std::unique_ptr<CLI::App> parser;
    std::function<int()> run;
  };

  static int usageError(const Command& command, const std::string& message, std::ostream& err);
  // Parses the words after the command's name; -1 when the command is to run.
  static int parse(Command& command, const std::vector<std::string>& words, std::ostream& out,
                   std::ostream& err);

  std::string usage_;
  std::vector<Command> commands_;
};

// Declares `NAME N` on `command`: a whole number from `least` to `most`. Anything else is
// refused with "NAME needs a whole number ..., not "TEXT"".
CLI::Option* addWholeNumber(CLI::App& command, const std::string& name, int64_t& target,
                            int64_t least, int64_t most, const std::string& description);

}  // namespace vaxor::cli
