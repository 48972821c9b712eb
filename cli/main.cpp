#include <iostream>
#include <string>
#include <vector>

#include "cli/call_command.h"

namespace {

constexpr const char* kUsage =
    "usage: vaxor COMMAND ...\n"
    "\n"
    "commands:\n"
    "  call PAGE.json   run one page description (\"-\" reads it from standard input) and print\n"
    "                   a JSON account of results, response, cookies, session and events\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
    std::cout << kUsage;
    return args.empty() ? 2 : 0;
  }
  const std::string& command = args[0];
  if (command == "call") {
    if (args.size() != 2) {
      std::cerr << "vaxor call: give one page file, or - for standard input\n";
      return 2;
    }
    return vaxor::cli::runCallCommand(args[1], std::cout, std::cerr);
  }
  std::cerr << "vaxor: unknown command \"" << command << "\"\n" << kUsage;
  return 2;
}
