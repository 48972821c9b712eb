/*
 * Checks replaceFileAtomically through a helper that passes the content in two pieces. The target
 * must hold either the whole old content or the whole new content afterwards. No temporary file
 * may be left after a success or a thrown failure, and a writer killed before its rename leaves
 * one that the next write of the same page removes.
 */
#include "output/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

#include "tests/support/publish_testing.h"
#include "tests/support/temp_dir.h"

namespace vaxor {
namespace {

using test::kStamp;
using test::SiteFixture;
using test::temporaryFilesBelow;

void replace(const std::filesystem::path& target, std::string_view content,
             const std::function<void()>& beforeRename = {}) {
  // Splitting at the midpoint makes the writer join more than one piece; "old page" (8 characters)
  // goes in as "old " and "page".
  std::size_t half = content.size() / 2;
  std::array<std::string_view, 2> pieces{content.substr(0, half), content.substr(half)};
  output::replaceFileAtomically(target, pieces, beforeRename);
}

TEST(AtomicFile, ReplacesTheContentInOneStep) {
  test::TempDir dir;
  std::string big(300000, 'x');
  replace(dir.path() / "a.html", "old page");
  replace(dir.path() / "a.html", big);
  EXPECT_EQ(dir.read("a.html"), big);
  EXPECT_TRUE(temporaryFilesBelow(dir.path()).empty());
}

TEST(AtomicFile, AFailureBeforeTheRenameKeepsTheOldFileAndLeavesNoTemporaryFile) {
  test::TempDir dir;
  replace(dir.path() / "a.html", "old page");
  EXPECT_THROW(
      replace(dir.path() / "a.html", "new page", [] { throw ScriptError(err::HostFailure); }),
      ScriptError);
  EXPECT_EQ(dir.read("a.html"), "old page");
  EXPECT_TRUE(temporaryFilesBelow(dir.path()).empty());
  // A target whose folder does not exist is refused with a ScriptError; the folder is not created.
  EXPECT_THROW(replace(dir.path() / "missing/a.html", "x"), ScriptError);
}

// A writer process that dies between writing and renaming: the reader still sees the old page,
// and the next write of the page leaves no temporary file behind.
TEST(AtomicFile, AKilledWriterLeavesTheOldPageAndTheNextWriteCleansUp) {
  SiteFixture site;
  test::writeHtml(site, u"/k/page.html", u"old");
  std::filesystem::path target = site.webRoot() / "k/page.html";
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    try {
      // The hook runs between writing and renaming, so _exit(0) stops the child at exactly that
      // point without unwinding. Exit code 1 would mean the hook never ran.
      replace(target, "half-done new page", [] { ::_exit(0); });
    } catch (...) {
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(site.readPage("/k/page.html"), std::u16string(kStamp) + u"old");
  // Exactly one temporary file, from the killed child, remains until the page is written again.
  EXPECT_EQ(temporaryFilesBelow(site.webRoot()).size(), 1u);

  test::writeHtml(site, u"/k/page.html", u"new");
  EXPECT_EQ(site.readPage("/k/page.html"), std::u16string(kStamp) + u"new");
  // The next write of the same page removes the dead writer's leftover along with writing its own
  // content.
  EXPECT_TRUE(temporaryFilesBelow(site.webRoot()).empty());
}

}  // namespace
}  // namespace vaxor
