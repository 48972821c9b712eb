/*
 * Implements `vaxor segment`. It reads one file or standard input, decodes it, opens the site
 * database and hands the text to segment::SplitWord. The output is either one segmented line per
 * input line or, with --index, a single keyword index of the whole text. Options are parsed into a
 * SegmentArgs shared with the command's callback, which reads it when the command runs. Read,
 * settings and script errors are written to err with exit status 1, while more than one FILE
 * throws UsageError to the command line.
 */
#include "cli/segment_command.h"

#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <sstream>

#include "cli/command_line.h"
#include "cli/site_settings.h"
#include "host/db/connection.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"
#include "segment/split_word.h"

namespace vaxor::cli {
namespace {

// Parsed options; each field keeps its default when its option is absent.
struct SegmentArgs {
  std::filesystem::path site = std::filesystem::current_path();
  int64_t minimum = 0;
  int64_t index = -1;  // -1: no index, the segmented lines
  std::vector<std::string> sources;
};

struct InputError {
  std::string message;
};

// "-" reads the stream handed to the command rather than a file; either way the whole input is
// taken as raw bytes, with no text conversion.
std::string readInput(const std::string& source, std::istream& in) {
  std::ostringstream bytes;
  if (source == "-") {
    bytes << in.rdbuf();
    return bytes.str();
  }
  std::ifstream file(source, std::ios::binary);
  // An unopenable file becomes InputError, which runSegment reports with exit status 1.
  if (!file) throw InputError{"cannot read " + source};
  bytes << file.rdbuf();
  return bytes.str();
}

// UTF-8 when the bytes are UTF-8, else the site's charset.
std::u16string decodeInput(const std::string& bytes, const std::string& charset) {
  std::u16string text = fromUtf8(bytes);
  // Replacement characters that appear after decoding, when the bytes hold no encoded U+FFFD, mean
  // the bytes were not valid UTF-8, so the site's charset is used instead. If the input holds a
  // real encoded U+FFFD, the UTF-8 result is kept even when other bytes were invalid.
  const bool replaced = text.find(u'\uFFFD') != std::u16string::npos &&
                        bytes.find("\xEF\xBF\xBD") == std::string::npos;
  return replaced ? decodeText(bytes, charset) : text;
}

int runSegment(const SegmentArgs& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.sources.size() > 1) throw UsageError{"give one file, or - for standard input"};
  const std::string source = args.sources.empty() ? "-" : args.sources.front();
  const std::filesystem::path& siteFolder = args.site;
  // Both options are declared with an upper bound of INT32_MAX, and that range is what keeps these
  // narrowing casts in range.
  const int32_t minimum = static_cast<int32_t>(args.minimum);
  std::optional<int32_t> index;
  // The default of -1 leaves index empty, which selects line-by-line output.
  if (args.index >= 0) index = static_cast<int32_t>(args.index);

  try {
    const SiteSettings settings = loadSiteSettings(siteFolder);
    std::u16string text = decodeInput(readInput(source, in), settings.charset);
    if (text.ends_with(u'\n')) text.pop_back();  // the last line's break ends no further line
    // The connection is shared because Init receives it wrapped in an object Variant.
    auto connection = std::make_shared<db::Connection>();
    connection->setSiteFolder(settings.folder);
    connection->open(settings.connstr);
    segment::SplitWord splitter;
    splitter.Init(Variant(ObjectPtr(connection)));
    // An empty dictionary only warns; segmentation still runs and its output is still printed.
    if (splitter.dictionaries().wordRows() == 0) {
      err << "vaxor segment: the site's dictionary (table KeyWordLibrary) is empty, so no words "
             "are found; a site made with vaxor init has one unless --no-dictionary was given\n";
    }
    const Variant minlen(minimum);
    // Index mode segments the whole text at once, not line by line. Only the index text is
    // printed; names and counts are filled by the call but not used.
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
      // Dropping a trailing carriage return makes CRLF input give the same words as LF input.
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
  // This line is reached only through one of the catch blocks above.
  return 1;
}

}  // namespace

void addSegmentCommand(CommandLine& commands, std::istream& in, std::ostream& out,
                       std::ostream& err) {
  // The option bindings and the callback share this object, so the values parsed into it are the
  // ones runSegment reads.
  auto args = std::make_shared<SegmentArgs>();
  CLI::App& command = commands.add(
      "segment",
      "cut the text of FILE (or standard input) into words with the site's dictionary, one "
      "output line per input line, as the site's search index will hold it",
      [args, &in, &out, &err] { return runSegment(*args, in, out, err); });
  command.add_option("--site", args->site, "the site folder (default: the current folder)")
      ->type_name("DIR");
  addWholeNumber(command, "--min", args->minimum, 0, INT32_MAX,
                 "the shortest text that is cut, in bytes of two per character (default 2)");
  addWholeNumber(command, "--index", args->index, 0, INT32_MAX,
                 "prints the keyword index of the whole text instead: its N most frequent "
                 "words (0: every word, most frequent first)");
  command.add_option("FILE", args->sources, "the text (default, or \"-\": standard input)");
}

}  // namespace vaxor::cli
