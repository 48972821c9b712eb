/*
 * Adds the `vaxor friends` command: list the FriendSite rows, or approve or delete one by ID.
 * runFriends checks the shape of the words before it reads any settings. It then opens the site
 * database named by the settings and runs one statement. Wrong words throw UsageError and end with
 * status 2. Settings and database failures are printed and also give status 2. An ID that matches
 * no row gives status 1.
 */
#include "cli/friends_command.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <optional>

#include "cli/command_line.h"
#include "cli/site_settings.h"
#include "host/db/connection.h"
#include "host/db/statement_values.h"
#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::cli {
namespace {

constexpr const char* kWhat =
    "  list        every friend link, the applications waiting for approval first\n"
    "  approve ID  shows the link in the friend-link blocks (republish the pages that hold them)\n"
    "  reject ID   deletes the link or the application";

struct FriendsArgs {
  // The current folder is taken when the command is declared, which is before any parse.
  std::filesystem::path folder = std::filesystem::current_path();
  std::vector<std::string> words;
};

constexpr std::u16string_view kSource = u"vaxor friends";

int64_t linkId(const std::string& text) {
  int64_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  // Zero, negatives, signs other than '-' and trailing text such as "3a" are all refused.
  if (error != std::errc() || end != text.data() + text.size() || n < 1) {
    throw UsageError{"the ID must be a whole number of 1 or more, not \"" + text + "\""};
  }
  return n;
}

void list(db::Connection& site, std::ostream& out) {
  db::Statement rows = site.session()->prepare(
      "SELECT id, IsOK, LinkType, SiteName, SiteUrl, LogoUrl, Contact, AddTime, SiteIntro "
      "FROM FriendSite ORDER BY IsOK <> 0, id",
      kSource);
  int count = 0;
  while (rows.step()) {
    ++count;
    out << db::columnInt(rows, 0) << "\t" << (db::columnInt(rows, 1) != 0 ? "approved" : "waiting")
        << "\t" << (db::columnInt(rows, 2) == 1 ? "logo" : "text") << "\t"
        << db::columnText(rows, 3) << "\t" << db::columnText(rows, 4);
    // The optional columns are printed only when they are not empty, each behind its own label
    // except the site introduction.
    if (!db::columnText(rows, 5).empty()) out << "\tlogo " << db::columnText(rows, 5);
    if (!db::columnText(rows, 6).empty()) out << "\tcontact " << db::columnText(rows, 6);
    if (!db::columnText(rows, 7).empty()) out << "\tapplied " << db::columnText(rows, 7);
    if (!db::columnText(rows, 8).empty()) out << "\t" << db::columnText(rows, 8);
    out << "\n";
  }
  // An empty table still prints a line, so the listing is never silent.
  if (count == 0) out << "no friend links\n";
}

// The name of a link; nullopt when there is none with that ID.
std::optional<std::string> linkName(db::Connection& site, int64_t id) {
  db::Statement row =
      site.session()->prepare("SELECT SiteName FROM FriendSite WHERE id = ?1", kSource);
  row.bindKey(1, id);
  if (!row.step()) return std::nullopt;
  return std::string(db::columnText(row, 0));
}

int change(db::Connection& site, const std::string& action, int64_t id, std::ostream& out,
           std::ostream& err) {
  // The name is fetched first, so that an unknown ID can be reported before any statement changes
  // the table, and so that the reply can name the link.
  std::optional<std::string> name = linkName(site, id);
  if (!name) {
    err << "vaxor friends: there is no friend link " << id << " (see vaxor friends list)\n";
    return 1;
  }
  db::Statement statement =
      site.session()->prepare(action == "approve" ? "UPDATE FriendSite SET IsOK = 1 WHERE id = ?1"
                                                  : "DELETE FROM FriendSite WHERE id = ?1",
                              kSource);
  statement.bindKey(1, id);
  statement.step();
  if (action == "approve") {
    out << "approved friend link " << id << " (" << *name
        << "); it shows once the friend-link scripts are published again: vaxor publish index\n";
  } else {
    out << "deleted friend link " << id << " (" << *name << ")\n";
  }
  return 0;
}

int runFriends(const FriendsArgs& args, std::ostream& out, std::ostream& err) {
  const std::vector<std::string>& words = args.words;
  const bool listing = words.size() == 1 && words[0] == "list";
  const bool changing = words.size() == 2 && (words[0] == "approve" || words[0] == "reject");
  if (!listing && !changing) throw UsageError{"give list, approve ID or reject ID"};
  // The ID is checked before the settings are loaded, so a bad ID is a usage error even outside a
  // site folder.
  const int64_t id = changing ? linkId(words[1]) : 0;
  try {
    SiteSettings settings = loadSiteSettings(args.folder);
    db::Connection site;
    site.setSiteFolder(settings.folder);
    site.open(settings.connstr);
    if (listing) {
      list(site, out);
      return 0;
    }
    return change(site, words[0], id, out, err);
  } catch (const SettingsError& e) {
    err << "vaxor friends: " << e.message << "\n";
  } catch (const ScriptError& e) {
    err << "vaxor friends: the site database failed: " << toUtf8(e.description()) << "\n";
  }
  return 2;
}

}  // namespace

void addFriendsCommand(CommandLine& commands, std::ostream& out, std::ostream& err) {
  // The shared object outlives this function. The parser fills its fields during the parse, and
  // the run callback then reads them through its own copy of the pointer.
  auto args = std::make_shared<FriendsArgs>();
  CLI::App& command =
      commands.add("friends", "the friend-link applications of the site's form",
                   [args, &out, &err] { return runFriends(*args, out, err); });
  command.add_option("--site", args->folder, "the site folder (default: the current folder)")
      ->type_name("DIR");
  // Every word left after the options lands in `words`, and runFriends decides whether their count
  // and order make sense.
  command.add_option("what", args->words, "list | approve ID | reject ID");
  command.footer(kWhat);
}

}  // namespace vaxor::cli
