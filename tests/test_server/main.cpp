// `vaxor serve` with the test pages beside the site's own: for tests that need separate server
// processes, and for the benchmark of a page that reads the session.

#include <sqlite3.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/serve_command.h"
#include "tests/support/test_pages.h"

int main(int argc, char** argv) {
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
  vaxor::cli::CommandLine commands("usage: vaxor_test_server [vaxor serve options]\n");
  vaxor::cli::addServeCommand(commands, std::cout, std::cerr, vaxor::test::addTestPages);
  std::vector<std::string> args{"serve"};
  args.insert(args.end(), argv + 1, argv + argc);
  return commands.run(args, std::cout, std::cerr);
}
