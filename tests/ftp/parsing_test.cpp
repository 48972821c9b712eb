// The pure pieces of the FTP transport and of the FTP object: directory lines, line ends in ASCII
// transfers, and the error state read from a server reply.

#include <gtest/gtest.h>

#include <string>

#include "ftp/transport_errors.h"
#include "host/ftp/line_ends.h"
#include "host/ftp/listing.h"

namespace vaxor::ftp {
namespace {

struct ListCase {
  const char* line;
  bool parsed;
  const char* name;
  bool directory;
  int64_t size;
};

TEST(FtpListing, ReadsUnixAndWindowsLinesAndSkipsTheRest) {
  const ListCase cases[] = {
      {"drwxr-xr-x   2 ftp      ftp          4096 Dec 12 10:00 html", true, "html", true, -1},
      {"-rw-r--r--   1 ftp      ftp         12345 Jan  3  2008 index.htm", true, "index.htm",
       false, 12345},
      // No group column, and a name with blanks in it (one of them leading).
      {"-rw-r--r-- 1 owner 17 Mar 01 09:15  two  words.txt", true, " two  words.txt", false, 17},
      {"lrwxrwxrwx 1 a b 9 Apr 5 2009 latest -> html/2009", true, "latest", false, 9},
      {"-rw-r--r-- 1 a b 3 Dec 12 10:00 .", true, ".", false, 3},
      {"12-31-08  10:00AM       <DIR>          pics", true, "pics", true, -1},
      {"12-31-08  10:00PM                 1234 a b.gif", true, "a b.gif", false, 1234},
      {"total 24", false, "", false, -1},
      {"", false, "", false, -1},
      {"garbage line", false, "", false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto entry = parseListLine(c.line);
    ASSERT_EQ(entry.has_value(), c.parsed);
    if (!entry) continue;
    EXPECT_EQ(entry->name, c.name);
    EXPECT_EQ(entry->directory, c.directory);
    EXPECT_EQ(entry->size, c.size);
  }
}

TEST(FtpListing, KeepsTheServersOrderAndNameBytes) {
  std::string gbName = "\xd6\xd0\xce\xc4.htm";  // 中文.htm in code page 936
  auto entries = parseListing(
      "total 8\r\n-rw-r--r-- 1 a b 1 Dec 1 10:00 z\r\n"
      "-rw-r--r-- 1 a b 1 Dec 1 10:00 " +
      gbName + "\r\n" + "drwxr-xr-x 2 a b 1 Dec 1 10:00 a\r\n");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "z");
  EXPECT_EQ(entries[1].name, gbName);
  EXPECT_EQ(entries[2].name, "a");
  EXPECT_TRUE(entries[2].directory);
}

// Feeds the text in every possible two-chunk split, so that a CR at a chunk's end is covered.
template <class Converter>
void expectConverted(const std::string& in, const std::string& expected) {
  for (std::size_t cut = 0; cut <= in.size(); ++cut) {
    Converter converter;
    std::string out(converter.convert(in.substr(0, cut)));
    out += converter.convert(in.substr(cut));
    if constexpr (requires { converter.flush(); }) out += converter.flush();
    EXPECT_EQ(out, expected) << "split at " << cut;
  }
}

TEST(FtpLineEnds, AsciiTransfersUseCrLfOnTheWireAndLfHere) {
  expectConverted<ToWireLineEnds>("a\nb\r\nc\rd\n", "a\r\nb\r\nc\rd\r\n");
  expectConverted<FromWireLineEnds>("a\r\nb\rc\r\r\nd\r", "a\nb\rc\r\nd\r");
}

struct ReplyCase {
  const char16_t* reply;
  int32_t number;
  const char16_t* description;
};

TEST(FtpErrorState, TakesTheCodeAndTheWordsAfterOneSeparator) {
  const ReplyCase cases[] = {
      {u"550 Permission denied.", 550, u"Permission denied."},
      {u"530 Login incorrect.", 530, u"Login incorrect."},
      {u"550-No such file\r\n550 end", 550, u"No such file\r\n550 end"},
      {u"  421 Going away", 421, u"Going away"},
      {u"550", 550, u""},
      // No number: 0, and the description counts from the start of the reply.
      {u"oops", 0, u"ops"},
  };
  for (const auto& c : cases) {
    auto state = aspftp::describeReply(c.reply);
    EXPECT_EQ(state.number, c.number);
    EXPECT_EQ(state.description, c.description);
  }
}

}  // namespace
}  // namespace vaxor::ftp
