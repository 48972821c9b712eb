/*
 * Entry point of the vaxor command. It sets SQLite's process-wide options, registers each
 * subcommand with one CommandLine, then hands that object the arguments after the program name and
 * returns the status its run yields. Each add function gets the standard streams it writes to, and
 * segment also reads standard input. The commands share no state of their own; the CommandLine
 * that dispatches to them is the only thing they have in common.
 */
#include <sqlite3.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/call_command.h"
#include "cli/command_line.h"
#include "cli/friends_command.h"
#include "cli/harvest_command.h"
#include "cli/init_command.h"
#include "cli/migrate_command.h"
#include "cli/mirror_command.h"
#include "cli/publish_command.h"
#include "cli/segment_command.h"
#include "cli/serve_command.h"

namespace {

// Top-level help text given to CommandLine. This command list is plain text kept apart from the
// registrations in main, so adding or renaming a command means editing both places.
constexpr const char* kUsage =
    "usage: vaxor COMMAND ...\n"
    "\n"
    "commands:\n"
    "  call PAGE.json          run one page description (\"-\" reads standard input) and print a\n"
    "                          JSON account of results, response, cookies, session and events\n"
    "  friends [--site DIR] list | approve ID | reject ID\n"
    "                          the friend-link applications of the site's form\n"
    "  harvest [--site DIR] [--publish] [--dry-run] [all | PROJECT-ID...]\n"
    "                          harvest articles from the collection projects' sites\n"
    "  init DIR [--articles N] [--database postgresql://...] [--no-dictionary]\n"
    "                          make a new site folder from the demo site\n"
    "  migrate --from DIR --to postgresql://...   (or --from postgresql://... --to DIR)\n"
    "                          move a site's databases to a PostgreSQL server, or back\n"
    "  mirror [--site DIR] [--dry-run] [--check]\n"
    "                          send what changed in the web root to the site's FTP servers\n"
    "  publish [--site DIR] all | changed | index | class ID... | article ID... | labels\n"
    "                          publish a site's static pages\n"
    "  segment [--site DIR] [--min N] [--index N] [FILE|-]\n"
    "                          cut Chinese text into words with the site's dictionary\n"
    "  serve [--site DIR] [--listen ADDR:PORT]\n"
    "                          run the site's web server: its published pages and its\n"
    "                          handler pages, with sessions in the site database\n"
    "\n"
    "vaxor COMMAND --help shows the options of a command.\n";

}  // namespace

int main(int argc, char** argv) {
  // sqlite3_config only takes effect before SQLite is initialised, so these calls come before any
  // command opens a database. Turning off memory statistics spares a global mutex on every
  // allocation. Multi-thread mode lets threads use separate connections, but no connection may be
  // used by two threads at once.
  sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
  sqlite3_config(SQLITE_CONFIG_MULTITHREAD);
  vaxor::cli::CommandLine commands(kUsage);
  vaxor::cli::addCallCommand(commands, std::cout, std::cerr);
  vaxor::cli::addFriendsCommand(commands, std::cout, std::cerr);
  vaxor::cli::addHarvestCommand(commands, std::cout, std::cerr);
  vaxor::cli::addInitCommand(commands, std::cout, std::cerr);
  vaxor::cli::addMigrateCommand(commands, std::cout, std::cerr);
  vaxor::cli::addMirrorCommand(commands, std::cout, std::cerr);
  vaxor::cli::addPublishCommand(commands, std::cout, std::cerr);
  vaxor::cli::addSegmentCommand(commands, std::cin, std::cout, std::cerr);
  vaxor::cli::addServeCommand(commands, std::cout, std::cerr);
  // The program name is left out, so the first element is the command name; each argument is
  // copied into a std::string.
  return commands.run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
