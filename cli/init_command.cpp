/*
 * Builds a new site folder from a source site. It copies the files, then creates the site,
 * collector and channel databases from the project home's SQL scripts plus the source's data.
 * Optional steps replace the articles and templates with generated ones, fill the dictionary
 * tables, and move the databases to a PostgreSQL server. runInit does these in that order. On any
 * caught failure it removes the target folder and returns 2.
 */
#include "cli/init_command.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "cli/command_line.h"
#include "cli/dictionary_tables.h"
#include "cli/project_home.h"
#include "cli/site_generator.h"
#include "cli/site_migration.h"
#include "cli/site_settings.h"
#include "host/db/connection_string.h"
#include "host/db/create_database.h"
#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::cli {
namespace {

namespace fs = std::filesystem;

struct InitArgs {
  std::vector<fs::path> folders;
  fs::path from = projectHome() / "sites" / "demo";
  // -1 means --articles was not given; any value from 0 up replaces the demo articles.
  int64_t articles = -1;
  std::string database;
  bool noDictionary = false;
  DictionaryFiles dictionaryFiles;
};

struct InitError {
  std::string message;
};

// Read in binary so no newline translation touches the bytes; a file that cannot be opened throws
// InitError.
std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw InitError{"cannot read " + file.string()};
  std::ostringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

void writeAll(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // The stream is checked after the write, so a failed open and a failed write both throw.
  if (!out) throw InitError{"cannot write " + file.string()};
}

bool isTemplate(const fs::path& file) {
  auto ext = file.extension().string();
  return ext == ".html" || ext == ".htm";
}

// Copies the site, leaving out the authoring tools and any databases, and writes the page
// templates in the site's charset.
void copySite(const fs::path& from, const fs::path& to, const std::string& charset) {
  // Skips the top-level tools folder, and every .db and .db-wal file. Only .html and .htm files
  // under top-level www are recoded from UTF-8 into charset. Everything else is copied as is,
  // overwriting existing files, which the generated-site copy relies on.
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator();
       ++it) {
    fs::path relative = fs::relative(it->path(), from);
    if (relative.begin()->string() == "tools") {
      // Keeps the iterator out of tools; a top-level file named tools is skipped as well.
      it.disable_recursion_pending();
      continue;
    }
    fs::path target = to / relative;
    if (it->is_directory()) {
      fs::create_directories(target);
    } else if (it->path().extension() == ".db" || it->path().extension() == ".db-wal") {
      continue;
    } else if (isTemplate(it->path()) && relative.begin()->string() == "www") {
      writeAll(target, encodeText(fromUtf8(readAll(it->path())), charset));
    } else {
      fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing);
    }
  }
}

// A missing file gives an empty string, so appending it to a script adds nothing.
std::string readIfThere(const fs::path& file) {
  return fs::exists(file) ? readAll(file) : std::string();
}

// The portal's channel databases (House, Love, Job) as files of the folder that the demo's
// "channels" settings name, with the source's rows when it has them.
void createChannelDatabases(const fs::path& from, const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path sql = projectHome() / "sql";
  // Each channel database joins sql/channel_<name>.sql with the source's data/channels/<Name>.sql
  // rows when present. The copy of that .sql file that copySite placed in the target is then
  // removed.
  for (std::string name : {"House", "Love", "Job"}) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    db::createDatabase(folder / (name + ".db"),
                       readAll(sql / ("channel_" + lower + ".sql")) + "\n" +
                           readIfThere(from / "data" / "channels" / (name + ".sql")));
    fs::remove(folder / (name + ".sql"));
  }
}

int runInit(const InitArgs& args, std::ostream& out, std::ostream& err) {
  // Argument errors are thrown before the try, so they leave the filesystem untouched and go to
  // the caller.
  if (args.folders.empty() || args.folders.front().empty()) {
    throw UsageError{"give the folder to create"};
  }
  if (args.folders.size() > 1) throw UsageError{"give one folder"};
  const fs::path& target = args.folders.front();
  const fs::path& from = args.from;
  const int64_t articles = args.articles;
  bool made = false;  // the folder is ours to remove again if the site cannot be finished
  try {
    const std::u16string server = fromUtf8(args.database);
    if (!server.empty() && !db::namesPostgres(server)) {
      throw InitError{"--database needs a PostgreSQL database (postgresql://...), not \"" +
                      args.database + "\""};
    }
    // A missing folder or an empty one is accepted; anything else stops before any file is
    // written.
    if (fs::exists(target) && !(fs::is_directory(target) && fs::is_empty(target))) {
      throw InitError{target.string() + " already exists and is not empty; choose a new folder"};
    }
    if (!fs::is_regular_file(from / kSettingsFile)) {
      throw InitError{from.string() + " is not a site folder (it has no " + kSettingsFile + ")"};
    }

    fs::create_directories(target);
    // From here on, every caught failure removes target with all it holds, including an empty
    // folder that existed before.
    made = true;
    SiteSettings source = loadSiteSettings(from);
    copySite(from, target, source.charset);
    fs::create_directories(target / "data");
    fs::path sql = projectHome() / "sql";
    std::string data = fs::exists(from / "data" / "demo.sql") ? readAll(from / "data" / "demo.sql")
                                                              : std::string();
    // site.db is built from a single script: the schema, member and portal tables, then the
    // source's demo rows and channel catalogue, joined by newlines. The two data scripts copied
    // into data are then removed, since their rows are now in the database.
    db::createDatabase(target / "data" / "site.db",
                       readAll(sql / "site.sql") + "\n" + readAll(sql / "member.sql") + "\n" +
                           readAll(sql / "portal.sql") + "\n" + data + "\n" +
                           readIfThere(from / "data" / "channel_catalogue.sql"));
    db::createDatabase(target / "data" / "collector.db", readAll(sql / "collector.sql"));
    fs::remove(target / "data" / "demo.sql");
    fs::remove(target / "data" / "channel_catalogue.sql");
    createChannelDatabases(from, target / "data" / "channels");
    // Templets is cleared before the plain templates are copied, so no demo template is left
    // beside them.
    if (articles >= 0) {
      // The generated site is the one benchmarks publish: its pages are kept to what a peer
      // generator can build the same way, so the demo's templates give way to plain ones.
      fs::path plain = projectHome() / "sites" / "generated";
      if (!fs::is_regular_file(plain / kSettingsFile)) {
        throw InitError{plain.string() + " is missing; it holds the generated site's templates"};
      }
      fs::remove_all(target / "www" / "Templets");
      copySite(plain, target, loadSiteSettings(plain).charset);
      generateArticles(target / "data" / "site.db", articles);
    }
    if (!args.noDictionary) {
      const DictionaryCounts counts =
          fillDictionaryTables(target / "data" / "site.db", args.dictionaryFiles);
      out << "segmentation dictionary: " << counts.words << " words, " << counts.readings
          << " character readings\n";
    }
    // Local database files and their -wal and -shm companions are removed only after migration
    // returns. Errors are ignored, so a companion that does not exist is not a failure.
    if (!server.empty()) {
      // The files made above move to the server whole, and go.
      migrateToServer(target, server, [&](const std::string&) {});
      std::error_code ec;
      for (const char* name : {"site.db", "collector.db"}) {
        for (const char* suffix : {"", "-wal", "-shm"}) {
          fs::remove(target / "data" / (std::string(name) + suffix), ec);
        }
      }
    }

    fs::path absolute = fs::absolute(target);
    out << "created the site " << absolute.string() << '\n'
        << "publish it:  vaxor publish --site " << absolute.string() << " all\n"
        << "browse it:   vaxor serve --site " << absolute.string() << '\n';
    return 0;
  } catch (const InitError& e) {
    err << "vaxor init: " << e.message << '\n';
  } catch (const MigrationError& e) {
    err << "vaxor init: " << e.message << '\n';
  } catch (const SettingsError& e) {
    err << "vaxor init: " << e.message << '\n';
  } catch (const DictionaryError& e) {
    err << "vaxor init: " << e.message << '\n';
  } catch (const ScriptError& e) {
    err << "vaxor init: " << toUtf8(e.description()) << '\n';
  } catch (const fs::filesystem_error& e) {
    err << "vaxor init: " << e.what() << '\n';
  }
  // Every caught error arrives here; the status is 2 whether or not a folder was removed.
  if (made) {
    std::error_code ignored;
    fs::remove_all(target, ignored);
  }
  return 2;
}

}  // namespace

// The shared InitArgs is held by the callback and bound to every option, so the parsed values are
// the ones runInit sees.
void addInitCommand(CommandLine& commands, std::ostream& out, std::ostream& err) {
  auto args = std::make_shared<InitArgs>();
  CLI::App& command =
      commands.add("init", "make a new site folder DIR from the demo site, with its databases",
                   [args, &out, &err] { return runInit(*args, out, err); });
  // Collected as a list; runInit accepts exactly one folder and names the problem otherwise.
  command.add_option("DIR", args->folders, "the folder to create (new or empty)");
  addWholeNumber(command, "--articles", args->articles, 0, 999'999'999,
                 "replaces the demo articles by N generated ones over 50 classes, and the "
                 "templates by the plain ones of sites/generated (the benchmark site)");
  command.add_option("--from", args->from, "makes the site from SITE instead of the demo site")
      ->type_name("SITE");
  command.add_option("--database", args->database,
                     "puts the databases on a PostgreSQL server, in an empty database (also "
                     "\"Driver=PostgreSQL;Host=...;Database=...;User=...\"); a password in it is "
                     "kept in DIR/data/.pgpass, readable by its owner only")
      ->type_name("URL");
  command.add_flag("--no-dictionary", args->noDictionary,
                   "leaves the segmentation dictionaries empty; by default they are filled from "
                   "Debian's python3-jieba word list and unicode-data readings");
  command.add_option("--words", args->dictionaryFiles.words,
                     "fills the word dictionary from another word list")
      ->type_name("FILE");
  command.add_option("--readings", args->dictionaryFiles.readings,
                     "fills the character readings from another Unihan readings file")
      ->type_name("FILE");
}

}  // namespace vaxor::cli
