// What a server needs, from the web root and what the server holds: the pure planning, the
// comparison with a listing, and the account lists of the configuration.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mirroring/mirror_plan.h"
#include "mirroring/server_account.h"

namespace vaxor::mirroring {
namespace {

std::vector<LocalFile> localFiles(std::vector<std::pair<std::string, std::string>> pathsAndHashes) {
  std::vector<LocalFile> files;
  for (auto& [path, hash] : pathsAndHashes) {
    files.push_back({path, {}, static_cast<int64_t>(hash.size()), hash});
  }
  return files;
}

std::vector<std::string> pathsOf(const std::vector<const LocalFile*>& files) {
  std::vector<std::string> paths;
  for (const LocalFile* f : files) paths.push_back(f->path);
  return paths;
}

TEST(MirrorPlan, SortsEveryFileIntoNewChangedRemovedOrSkipped) {
  const auto local = localFiles({{"/a.html", "aaaa"},
                                 {"/b/1.html", "bbbb"},
                                 {"/b/2.html", "cc"},
                                 {"/c.html", "dddd"},
                                 {"/e.html", "eeee"}});
  const HeldFiles held = {
      {"/a.html", {"aaaa", 4}},   // same
      {"/b/0.html", {"xx", 2}},   // gone from the web root, before its neighbours
      {"/b/2.html", {"zz", 2}},   // other content, same size
      {"/c.html", {"dddd", 5}},   // same digest, other size: doubtful, sent again
      {"/e.html", {"", 4}},       // content unknown
      {"/z.html", {"zz", 2}},     // gone, after the last local file
  };
  const MirrorPlan plan = planMirror(local, held);
  EXPECT_EQ(pathsOf(plan.added), std::vector<std::string>{"/b/1.html"});
  EXPECT_EQ(pathsOf(plan.changed), (std::vector<std::string>{"/b/2.html", "/c.html", "/e.html"}));
  EXPECT_EQ(plan.removed, (std::vector<std::string>{"/b/0.html", "/z.html"}));
  EXPECT_EQ(plan.skipped, 1);
}

TEST(MirrorPlan, ListingDecidesWhatTheServerHolds) {
  const auto local = localFiles({{"/a.html", "aaaa"}, {"/b.html", "bbbb"}, {"/c.html", "cccc"}});
  const HeldFiles manifest = {
      {"/a.html", {"aaaa", 4}},    // listed with its size: the manifest's digest stands
      {"/b.html", {"bbbb", 4}},    // listed with another size
      {"/gone.html", {"gg", 2}},   // not listed: not held
      {"/old.html", {"oo", 2}},    // listed, no longer local: held, so that it is removed
  };
  const std::vector<ListedFile> listed = {
      {"/a.html", 4}, {"/b.html", 3}, {"/c.html", 4}, {"/foreign.txt", 9}, {"/old.html", 2}};
  const HeldFiles held = reconcileListing(listed, manifest, local);
  const HeldFiles expected = {
      {"/a.html", {"aaaa", 4}},
      {"/b.html", {"", 3}},
      {"/c.html", {"", 4}},  // a file of the web root the manifest never saw: sent again
      {"/old.html", {"oo", 2}},
  };
  ASSERT_EQ(held.size(), expected.size());
  for (const auto& [path, file] : expected) {
    ASSERT_TRUE(held.contains(path)) << path;
    EXPECT_EQ(held.at(path).hash, file.hash) << path;
    EXPECT_EQ(held.at(path).size, file.size) << path;
  }
  const MirrorPlan plan = planMirror(local, held);
  EXPECT_EQ(plan.skipped, 1);
  EXPECT_EQ(pathsOf(plan.changed), (std::vector<std::string>{"/b.html", "/c.html"}));
  EXPECT_EQ(plan.removed, std::vector<std::string>{"/old.html"});  // not /foreign.txt
}

TEST(MirrorAccounts, ReadsTheConfigurationListsAndNamesTheBadEntry) {
  const auto accounts =
      serverAccounts(u"ftp.one.test|10.0.0.2", u"u1|u2", u"p 1|p2", u"2121|-1");
  ASSERT_EQ(accounts.size(), 2u);
  EXPECT_EQ(accounts[0].key(), "u1@ftp.one.test:2121");
  EXPECT_EQ(accounts[0].password, "p 1");
  EXPECT_EQ(accounts[1].port, 65535);  // a signed 16-bit port
  EXPECT_EQ(accounts[1].name(), "FTP server 2 (u2@10.0.0.2:65535)");
  EXPECT_EQ(serverAccounts(u"h", u"u", u"p", u"")[0].port, 21);
  EXPECT_TRUE(serverAccounts(u"", u"", u"", u"").empty());

  struct Bad {
    const char16_t *hosts, *users, *passwords, *ports;
    const char* message;
  };
  const Bad bad[] = {
      {u"h1|h2", u"u1", u"p1|p2", u"21|21", "FTP server 2 has no user (userFTP)"},
      {u"h1|h2", u"u1|u2", u"p1", u"21|21", "FTP server 2 has no password (passFTP)"},
      {u"h1", u"u1", u"p1", u"ftp",
       "FTP server 1 has a port that is no number from 1 to 65535 (portFTP \"ftp\")"},
      {u"h1", u"u1", u"p1", u"70000",
       "FTP server 1 has a port that is no number from 1 to 65535 (portFTP \"70000\")"},
      {u"h1||h3", u"u|u|u", u"p|p|p", u"", "FTP server 2 has no host name (ipFTP)"},
  };
  for (const Bad& b : bad) {
    try {
      serverAccounts(b.hosts, b.users, b.passwords, b.ports);
      ADD_FAILURE() << "accepted: " << b.message;
    } catch (const MirrorError& e) {
      EXPECT_EQ(e.message, b.message);
    }
  }
}

}  // namespace
}  // namespace vaxor::mirroring
