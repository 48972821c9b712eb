/*
 * Runs the `vaxor` binary the way a user would and checks how it answers help requests and misuse.
 * Help exits 0, prints usage on standard output and writes nothing to standard error. Misuse exits
 * 2 with a message that begins `vaxor COMMAND: ` on standard error, followed in the unknown-option
 * case by the usage text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_command.h"

namespace vaxor {
namespace {

// The commands whose help and unknown-option handling the first test loops over.
const char* const kCommands[] = {"call", "init", "publish", "segment", "serve"};

TEST(VaxorCommandLine, EveryCommandHasHelpAndRefusesAnUnknownOptionTheSameWay) {
  // Each C string is copied into a std::string so that the `+` concatenations below build strings.
  for (const std::string command : kCommands) {
    SCOPED_TRACE(command);
    const test::CommandResult help = test::runVaxor({command, "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: vaxor " + command), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");

    const test::CommandResult wrong = test::runVaxor({command, "--no-such-option"});
    EXPECT_EQ(wrong.status, 2);
    // `rfind(x, 0) == 0` is a starts-with test: the error must begin with this line, and the usage
    // text may follow it.
    EXPECT_EQ(wrong.err.rfind("vaxor " + command + ": unknown option --no-such-option\n", 0), 0u)
        << wrong.err;
    EXPECT_NE(wrong.err.find("usage: vaxor " + command), std::string::npos) << wrong.err;
    EXPECT_EQ(wrong.out, "");
  }
}

TEST(VaxorCommandLine, OptionValuesAreChecked) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // The cases cover a missing option value, a non-number, a negative value, 9999999999 as too
  // large for `--index`, an extra argument, two folders instead of one, and no page file at all.
  const Case cases[] = {
      {{"publish", "all", "--site"}, "vaxor publish: --site needs a value\n"},
      {{"init", "x", "--articles", "12a"},
       "vaxor init: --articles needs a whole number from 0 to 999999999, not \"12a\"\n"},
      {{"init", "x", "--articles", "-1"},
       "vaxor init: --articles needs a whole number from 0 to 999999999, not \"-1\"\n"},
      {{"segment", "--index", "9999999999"},
       "vaxor segment: --index needs a whole number of 0 or more, not \"9999999999\"\n"},
      {{"serve", "extra"}, "vaxor serve: unexpected argument extra\n"},
      {{"init", "a", "b"}, "vaxor init: give one folder\n"},
      {{"call"}, "vaxor call: give one page file, or - for standard input\n"},
  };
  for (const Case& c : cases) {
    const test::CommandResult r = test::runVaxor(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
  }
}

TEST(VaxorCommandLine, TheCommandListAndUnknownCommands) {
  // A bare `vaxor` prints the command list on standard output but still exits 2, while `--help`
  // alone exits 0.
  const test::CommandResult bare = test::runVaxor({});
  EXPECT_EQ(bare.status, 2);
  EXPECT_NE(bare.out.find("usage: vaxor COMMAND"), std::string::npos);
  EXPECT_EQ(test::runVaxor({"--help"}).status, 0);
  const test::CommandResult unknown = test::runVaxor({"publsh"});
  EXPECT_EQ(unknown.status, 2);
  // A misspelt command is quoted back, with no attempt to match it to a real one.
  EXPECT_EQ(unknown.err.rfind("vaxor: unknown command \"publsh\"\n", 0), 0u) << unknown.err;
}

}  // namespace
}  // namespace vaxor
