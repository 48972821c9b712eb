#pragma once
// Runs the vaxor command line as a user would, for tests of the commands themselves, and other
// programs the tests check output with.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace vaxor::test {

struct CommandResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the built `vaxor` with the arguments, feeding `input` to its standard input.
CommandResult runVaxor(const std::vector<std::string>& args, const std::string& input = "",
                       const std::filesystem::path& workingDir = {});

// Runs `program` (found on the PATH when it has no "/") in the same way.
CommandResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "",
                         const std::filesystem::path& workingDir = {});

// Writes the page description into `folder`/page.json, runs `vaxor call` on it and returns the
// parsed account. Fails the test when the command does not exit with 0.
nlohmann::json callPage(const nlohmann::json& page, const std::filesystem::path& folder);

}  // namespace vaxor::test
