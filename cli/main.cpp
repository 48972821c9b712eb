#include <sqlite3.h>
#include <iostream>
#include <string>
#include <vector>

#include "cli/call_command.h"
#include "cli/harvest_command.h"
#include "cli/init_command.h"
#include "cli/publish_command.h"
#include "cli/segment_command.h"
#include "cli/serve_command.h"
#include "web/site_pages.h"

namespace {

constexpr const char* kUsage =
    "usage: vaxor COMMAND ...\n"
    "\n"
    "commands:\n"
    "  call PAGE.json          run one page description (\"-\" reads standard input) and print a\n"
    "                          JSON account of results, response, cookies, session and events\n"
    "  init DIR [--articles N] [--no-dictionary]\n"
    "                          make a new site folder from the demo site\n"
    "  harvest [--site DIR] [--publish] [--dry-run] [all | PROJECT-ID...]\n"
    "                          harvest articles from the collection projects' sites\n"
    "  publish [--site DIR] all | index | class ID... | article ID... | labels\n"
    "                          publish a site's static pages\n"
    "  segment [--site DIR] [--min N] [--index N] [FILE|-]\n"
    "                          cut Chinese text into words with the site's dictionary\n"
    "  serve [--site DIR] [--listen ADDR:PORT]\n"
    "                          run the site's web server: its published pages and its\n"
    "                          handler pages, with sessions in the site database\n";

}  // namespace

int main(int argc, char** argv) {
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
    std::cout << kUsage;
    return args.empty() ? 2 : 0;
  }
  const std::string command = args[0];
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "call") {
    if (rest.size() != 1) {
      std::cerr << "vaxor call: give one page file, or - for standard input\n";
      return 2;
    }
    return vaxor::cli::runCallCommand(rest[0], std::cout, std::cerr);
  }
  if (command == "publish") return vaxor::cli::runPublishCommand(rest, std::cout, std::cerr);
  if (command == "harvest") return vaxor::cli::runHarvestCommand(rest, std::cout, std::cerr);
  if (command == "init") return vaxor::cli::runInitCommand(rest, std::cout, std::cerr);
  if (command == "serve") return vaxor::cli::runServeCommand(rest, std::cout, std::cerr, vaxor::web::sitePages());
  if (command == "segment") {
    return vaxor::cli::runSegmentCommand(rest, std::cin, std::cout, std::cerr);
  }
  std::cerr << "vaxor: unknown command \"" << command << "\"\n" << kUsage;
  return 2;
}
