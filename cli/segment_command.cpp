#include "cli/segment_command.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "cli/site_settings.h"
#include "host/db/connection.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"
#include "segment/split_word.h"

namespace vaxor::cli {
namespace {

constexpr const char* kUsage =
    "usage: vaxor segment [--site DIR] [--min N] [--index N] [FILE|-]\n"
    "  cuts the text of FILE (or standard input) into words with the site's dictionary, one\n"
    "  output line per input line, as the site's search index will hold it\n"
    "  --site DIR  the site folder (default: the current folder)\n"
    "  --min N     the shortest text that is cut, in bytes of two per character (default 2)\n"
    "  --index N   prints the keyword index of the whole text instead: its N most frequent\n"
    "              words (0: every word, most frequent first)\n";

struct UsageError {
  std::string message;
};
struct InputError {
  std::string message;
};

int32_t wholeNumber(const std::string& option, const std::string& text) {
  int32_t n = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || n < 0) {
    throw UsageError{option + " needs a whole number of 0 or more, not \"" + text + "\""};
  }
  return n;
}

std::string readInput(const std::string& source, std::istream& in) {
  std::ostringstream bytes;
  if (source == "-") {
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::ifstream file(source, std::ios::binary);
  if (!file) throw InputError{"cannot read " + source};
  bytes << file.rdbuf();
  return bytes.str();
}

// UTF-8 when the bytes are UTF-8, else the site's charset.
std::u16string decodeInput(const std::string& bytes, const std::string& charset) {
  std::u16string text = fromUtf8(bytes);
  const bool replaced = text.find(u'\uFFFD') != std::u16string::npos &&
                        bytes.find("\xEF\xBF\xBD") == std::string::npos;
  return replaced ? decodeText(bytes, charset) : text;
}

}  // namespace

int runSegmentCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                      std::ostream& err) {
  std::filesystem::path siteFolder = std::filesystem::current_path();
  int32_t minimum = 0;
  std::optional<int32_t> index;
  std::string source = "-";
  bool sourceGiven = false;
  try {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& a = args[i];
      const auto value = [&]() -> const std::string& {
        if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
        return args[++i];
      };
      if (a == "--site") {
        siteFolder = value();
      } else if (a == "--min") {
        minimum = wholeNumber(a, value());
      } else if (a == "--index") {
        index = wholeNumber(a, value());
      } else if (a == "-h" || a == "--help") {
        out << kUsage;
        return 0;
      } else if (a != "-" && a.starts_with("-")) {
        throw UsageError{"unknown option " + a};
      } else if (!sourceGiven) {
        source = a;
        sourceGiven = true;
      } else {
        throw UsageError{"give one file, or - for standard input"};
      }
    }
  } catch (const UsageError& e) {
    err << "vaxor segment: " << e.message << '\n' << kUsage;
    return 2;
  }

  try {
    const SiteSettings settings = loadSiteSettings(siteFolder);
    std::u16string text = decodeInput(readInput(source, in), settings.charset);
    if (text.ends_with(u'\n')) text.pop_back();  // the last line's break ends no further line
    auto connection = std::make_shared<db::Connection>();
    connection->setSiteFolder(settings.folder);
    connection->open(settings.connstr);
    segment::SplitWord splitter;
    splitter.Init(Variant(ObjectPtr(connection)));
    if (splitter.dictionaries().wordRows() == 0) {
      err << "vaxor segment: the site's dictionary (table KeyWordLibrary) is empty, so no words "
             "are found; a site made with vaxor init has one unless --no-dictionary was given\n";
    }
    const Variant minlen(minimum);
    if (index) {
      Variant words(text);
      Variant segmented = splitter.SplitMM(words, minlen);
      Variant names, counts;
      out << toUtf8(rt::text(splitter.GetIndexText(segmented, Variant(*index), names, counts,
                                                   Variant(0), Variant(0))))
          << '\n';
      return 0;
    }
    for (const std::u16string& line : rt::Split(text, u"\n")) {
      Variant words(line.ends_with(u'\r') ? line.substr(0, line.size() - 1) : line);
      out << toUtf8(rt::text(splitter.SplitMM(words, minlen))) << '\n';
    }
    return 0;
  } catch (const SettingsError& e) {
    err << "vaxor segment: " << e.message << '\n';
  } catch (const InputError& e) {
    err << "vaxor segment: " << e.message << '\n';
  } catch (const ScriptError& e) {
    err << "vaxor segment: " << toUtf8(e.description()) << '\n';
  }
  return 1;
}

}  // namespace vaxor::cli
