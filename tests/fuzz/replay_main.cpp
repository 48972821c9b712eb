// Replays corpora through the harnesses without libFuzzer, so that the normal build (and the
// sanitizer tree of the tests) runs every saved input once:
//
//   fuzz_replay HARNESS FILE_OR_FOLDER...
//
// Files of a folder run in name order, each named before it runs. A crash or a sanitizer report
// ends the program; otherwise it prints how many inputs ran and exits 0.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/fuzz/harness.h"

namespace vaxor::fuzz {
namespace {

std::map<std::string, Harness, std::less<>>& harnesses() {
  static std::map<std::string, Harness, std::less<>> table;
  return table;
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

bool registerHarness(std::string_view name, Harness run) {
  harnesses().emplace(std::string(name), run);
  return true;
}

}  // namespace vaxor::fuzz

int main(int argc, char** argv) {
  using namespace vaxor::fuzz;
  namespace fs = std::filesystem;
  auto usage = [] {
    std::cerr << "usage: fuzz_replay HARNESS FILE_OR_FOLDER...\nharnesses:";
    for (const auto& [name, run] : harnesses()) std::cerr << ' ' << name;
    std::cerr << '\n';
    return 2;
  };
  if (argc < 3) return usage();
  auto found = harnesses().find(std::string_view(argv[1]));
  if (found == harnesses().end()) {
    std::cerr << "fuzz_replay: no harness named " << argv[1] << '\n';
    return usage();
  }
  std::vector<fs::path> inputs;
  for (int i = 2; i < argc; ++i) {
    fs::path given = argv[i];
    std::error_code error;
    if (fs::is_directory(given, error)) {
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(given)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      inputs.insert(inputs.end(), files.begin(), files.end());
    } else if (fs::is_regular_file(given, error)) {
      inputs.push_back(given);
    } else {
      std::cerr << "fuzz_replay: " << given.string() << " is neither a file nor a folder\n";
      return 2;
    }
  }
  for (const auto& file : inputs) {
    // Named first, so that the input of a crash is the last line shown.
    std::cout << file.filename().string() << std::endl;
    std::string bytes = readFile(file);
    found->second(bytes);
  }
  std::cout << argv[1] << ": " << inputs.size() << " inputs replayed\n";
  return 0;
}
