/*
 * Gathers the `vaxor` commands and sends each run through the same path. add() gives every command
 * its own CLI11 parser, with the shared usage layout. run() picks the command by its first word
 * and parses the remaining words with that parser. Only a clean parse calls the command's own
 * function. Help ends with status 0. A parse error, an unknown command or a UsageError thrown by
 * the command ends with status 2, after the message and the usage.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace vaxor::cli {
namespace {

// The usage printed with an error and for --help: the command's own lines, as CLI11 lays them out.
class UsageFormatter : public CLI::Formatter {
 public:
  // The labels are lower-cased and the option column is 24 characters wide, so every command's
  // help has the same look.
  UsageFormatter() {
    column_width(24);
    label("OPTIONS", "options");
    label("Usage", "usage");
  }
};

}  // namespace

CommandLine::CommandLine(std::string usage) : usage_(std::move(usage)) {}

CLI::App& CommandLine::add(const std::string& name, const std::string& description,
                           std::function<int()> run) {
  // The parser's name "vaxor NAME" is what its usage line shows.
  auto parser = std::make_unique<CLI::App>(description, "vaxor " + name);
  parser->formatter(std::make_shared<UsageFormatter>());
  // Words it does not know are collected, so that the message can say which one is wrong.
  parser->allow_extras();
  // The reference is taken before the parser is moved into the list. It stays valid as the list
  // grows, because the parser lives on the heap behind its unique_ptr.
  CLI::App& declared = *parser;
  commands_.push_back({name, std::move(parser), std::move(run)});
  return declared;
}

int CommandLine::usageError(const Command& command, const std::string& message,
                            std::ostream& err) {
  err << "vaxor " << command.name << ": " << message << '\n' << command.parser->help();
  return 2;
}

int CommandLine::parse(Command& command, const std::vector<std::string>& words,
                       std::ostream& out, std::ostream& err) {
  // CLI11 takes the words last to first.
  std::vector<std::string> reversed(words.rbegin(), words.rend());
  try {
    command.parser->parse(reversed);
  } catch (const CLI::CallForHelp&) {
    out << command.parser->help();
    return 0;
  } catch (const CLI::ArgumentMismatch& e) {
    // "NAME: ... missing": an option given without its value.
    const std::string what = e.what();
    // For "--site: 1 required DIR missing", only the text before the first colon is kept, which
    // gives "--site needs a value".
    return usageError(command, what.substr(0, what.find(':')) + " needs a value", err);
  } catch (const CLI::ValidationError& e) {
    // "NAME: MESSAGE", where the message names the option itself.
    const std::string what = e.what();
    const auto colon = what.find(": ");
    // The validator's own message, such as the one addWholeNumber builds, already names the
    // option. Dropping the "NAME: " prefix keeps the name from showing twice.
    return usageError(command, colon == std::string::npos ? what : what.substr(colon + 2), err);
  } catch (const CLI::ParseError& e) {
    return usageError(command, e.what(), err);
  }
  const std::vector<std::string> extras = command.parser->remaining();
  if (!extras.empty()) {
    const std::string& first = extras.front();
    // A lone "-" is shorter than two characters, so it is reported as an unexpected argument, not
    // an option.
    const bool option = first.size() > 1 && first[0] == '-';
    return usageError(command, (option ? "unknown option " : "unexpected argument ") + first, err);
  }
  return -1;
}

int CommandLine::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty() || args[0] == "-h" || args[0] == "--help" || args[0] == "help") {
    out << usage_;
    // With no words at all the usage is still printed, but on the output stream with status 2,
    // because nothing was asked for.
    return args.empty() ? 2 : 0;
  }
  auto chosen = std::find_if(commands_.begin(), commands_.end(),
                             [&](const Command& c) { return c.name == args[0]; });
  if (chosen == commands_.end()) {
    err << "vaxor: unknown command \"" << args[0] << "\"\n" << usage_;
    return 2;
  }
  const int parsed = parse(*chosen, {args.begin() + 1, args.end()}, out, err);
  // 0 or 2 means the help or the error has already been printed, so the command must not run.
  if (parsed >= 0) return parsed;
  try {
    return chosen->run();
  } catch (const UsageError& e) {
    return usageError(*chosen, e.message, err);
  }
}

CLI::Option* addWholeNumber(CLI::App& command, const std::string& name, int64_t& target,
                            int64_t least, int64_t most, const std::string& description) {
  // A bound beyond any sensible value is not worth naming.
  const std::string range = most >= INT32_MAX ? "of " + std::to_string(least) + " or more"
                                              : "from " + std::to_string(least) + " to " +
                                                    std::to_string(most);
  CLI::Validator wholeNumber(
      [name, least, most, range](std::string& text) -> std::string {
        int64_t n = 0;
        // from_chars accepts no sign other than '-' and no spaces. For "12x" it stops at 'x', so
        // end falls short of the text and the value is refused.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (error != std::errc() || end != text.data() + text.size() || n < least || n > most) {
          return name + " needs a whole number " + range + ", not \"" + text + "\"";
        }
        // An empty message tells CLI11 that the text passed.
        return {};
      },
      "");
  return command.add_option(name, target, description)->check(wholeNumber)->type_name("N");
}

}  // namespace vaxor::cli
