#include "cli/init_command.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "cli/dictionary_tables.h"
#include "cli/site_generator.h"
#include "cli/site_settings.h"
#include "host/db/create_database.h"
#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::cli {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: vaxor init DIR [--articles N] [--from SITE] [--no-dictionary]\n"
    "  makes a new site folder DIR from the demo site (or from SITE), with its databases\n"
    "  --articles N     replaces the demo articles by N generated ones over 50 classes, and the\n"
    "                   templates by the plain ones of sites/generated (the benchmark site)\n"
    "  --no-dictionary  leaves the segmentation dictionaries empty; by default they are filled\n"
    "                   from Debian's python3-jieba word list and unicode-data readings\n"
    "  --words FILE, --readings FILE\n"
    "                   fill them from another word list or Unihan readings file instead\n";

struct InitError {
  std::string message;
};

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
  if (!out) throw InitError{"cannot write " + file.string()};
}

// Where the project's own files are: the source tree the command was built from, unless
// VAXOR_HOME names another.
fs::path projectHome() {
  if (const char* home = std::getenv("VAXOR_HOME"); home && *home) return home;
  return VAXOR_SOURCE_DIR;
}

bool isTemplate(const fs::path& file) {
  auto ext = file.extension().string();
  return ext == ".html" || ext == ".htm";
}

// Copies the site, leaving out the authoring tools and any databases, and writes the page
// templates in the site's charset.
void copySite(const fs::path& from, const fs::path& to, const std::string& charset) {
  for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator();
       ++it) {
    fs::path relative = fs::relative(it->path(), from);
    if (relative.begin()->string() == "tools") {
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

}  // namespace

int runInitCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  fs::path target;
  bool made = false;  // the folder is ours to remove again if the site cannot be finished
  try {
    fs::path from = projectHome() / "sites" / "demo";
    int64_t articles = -1;
    bool dictionary = true;
    DictionaryFiles dictionaryFiles;
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      if (a == "--articles" && i + 1 < args.size()) {
        const std::string& n = args[++i];
        if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos ||
            n.size() > 9) {
          throw InitError{"--articles needs a whole number, not \"" + n + "\""};
        }
        articles = std::stoll(n);
      } else if (a == "--from" && i + 1 < args.size()) {
        from = args[++i];
      } else if (a == "--no-dictionary") {
        dictionary = false;
      } else if (a == "--words" && i + 1 < args.size()) {
        dictionaryFiles.words = args[++i];
      } else if (a == "--readings" && i + 1 < args.size()) {
        dictionaryFiles.readings = args[++i];
      } else if (a == "-h" || a == "--help") {
        out << kUsage;
        return 0;
      } else if (a.starts_with("-")) {
        throw InitError{"unknown option " + a + "\n" + kUsage};
      } else if (target.empty()) {
        target = a;
      } else {
        throw InitError{"give one folder\n" + std::string(kUsage)};
      }
    }
    if (target.empty()) throw InitError{std::string("give the folder to create\n") + kUsage};
    if (fs::exists(target) && !(fs::is_directory(target) && fs::is_empty(target))) {
      throw InitError{target.string() + " already exists and is not empty; choose a new folder"};
    }
    if (!fs::is_regular_file(from / kSettingsFile)) {
      throw InitError{from.string() + " is not a site folder (it has no " + kSettingsFile + ")"};
    }

    fs::create_directories(target);
    made = true;
    SiteSettings source = loadSiteSettings(from);
    copySite(from, target, source.charset);
    fs::create_directories(target / "data");
    fs::path sql = projectHome() / "sql";
    std::string data = fs::exists(from / "data" / "demo.sql") ? readAll(from / "data" / "demo.sql")
                                                              : std::string();
    db::createDatabase(target / "data" / "site.db", readAll(sql / "site.sql") + "\n" + data);
    db::createDatabase(target / "data" / "collector.db", readAll(sql / "collector.sql"));
    fs::remove(target / "data" / "demo.sql");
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

    if (dictionary) {
      const DictionaryCounts counts =
          fillDictionaryTables(target / "data" / "site.db", dictionaryFiles);
      out << "segmentation dictionary: " << counts.words << " words, " << counts.readings
          << " character readings\n";
    }

    fs::path absolute = fs::absolute(target);
    out << "created the site " << absolute.string() << '\n'
        << "publish it:  vaxor publish --site " << absolute.string() << " all\n"
        << "browse it:   vaxor serve --site " << absolute.string() << '\n';
    return 0;
  } catch (const InitError& e) {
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
  if (made) {
    std::error_code ignored;
    fs::remove_all(target, ignored);
  }
  return 2;
}

}  // namespace vaxor::cli
