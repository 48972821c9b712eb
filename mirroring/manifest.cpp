/*
 * Keeps mirroring's state in a SQLite file through StateFile: what each server holds, uploads
 * under way, and web-root digests. A writing run takes an exclusive flock on a separate lock file
 * before opening the database and keeps it for the object's life; a read-only one takes no lock.
 * Single writes reuse statements prepared once in Statements, while reads prepare their own. Every
 * write returns at once when read-only.
 */
#include "mirroring/manifest.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "host/state_file.h"
#include "mirroring/server_account.h"

namespace vaxor::mirroring {
namespace {

// Held and Pending are keyed by server and path, so INSERT OR REPLACE overwrites the row of a path
// that lands again instead of adding a second.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS Held (Server TEXT, Path TEXT, Hash TEXT, Size INTEGER,
  PRIMARY KEY (Server, Path));
CREATE TABLE IF NOT EXISTS Pending (Server TEXT, Path TEXT, PRIMARY KEY (Server, Path));
CREATE TABLE IF NOT EXISTS LocalDigest (Path TEXT PRIMARY KEY, Size INTEGER, Mtime INTEGER,
  Hash TEXT);
)";

}  // namespace

// The statements that run once per file, prepared once.
struct Manifest::Statements {
  explicit Statements(const StateFile& file)
      : landed(file, "INSERT OR REPLACE INTO Held (Server, Path, Hash, Size) VALUES (?1, ?2, ?3, ?4)"),
        removed(file, "DELETE FROM Held WHERE Server=?1 AND Path=?2"),
        started(file, "INSERT OR REPLACE INTO Pending (Server, Path) VALUES (?1, ?2)"),
        settled(file, "DELETE FROM Pending WHERE Server=?1 AND Path=?2"),
        remember(file,
                 "INSERT OR REPLACE INTO LocalDigest (Path, Size, Mtime, Hash) VALUES "
                 "(?1, ?2, ?3, ?4)"),
        forget(file, "DELETE FROM LocalDigest WHERE Path=?1") {}

  StateStatement landed, removed, started, settled, remember, forget;
};

std::filesystem::path Manifest::fileIn(const std::filesystem::path& dataFolder) {
  return dataFolder / "mirror-manifest.db";
}

Manifest::Manifest(const std::filesystem::path& dataFolder, bool readOnly) : readOnly_(readOnly) {
  const std::filesystem::path file = fileIn(dataFolder);
  std::error_code ignored;
  if (readOnly) {
    // A dry run reads beside a run that may be writing: no lock, and no file made.
    const bool present = std::filesystem::exists(file, ignored);
    // A missing file in a dry run becomes a fresh in-memory database with the schema, so every
    // read returns nothing.
    file_ = std::make_unique<StateFile>(present ? file : std::filesystem::path(":memory:"),
                                        "mirror manifest", kSchema);
  } else {
    std::filesystem::create_directories(dataFolder, ignored);
    // The lock is a file of its own, held until the run ends: SQLite's own locks last only as
    // long as a transaction.
    const std::filesystem::path lock = dataFolder / "mirror-manifest.lock";
    // O_CLOEXEC keeps the descriptor, and with it the lock, from being inherited by programs this
    // process runs.
    lockFd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) throw MirrorError{"cannot open " + lock.string()};
    // LOCK_NB makes a second run fail at once instead of waiting for the first to finish.
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(lockFd_);
      lockFd_ = -1;
      throw MirrorError{"another mirroring run of this site is under way (" + lock.string() +
                        " is locked); wait for it to end"};
    }
    file_ = std::make_unique<StateFile>(file, "mirror manifest", kSchema);
  }
  // Prepared only after file_ exists, since each statement needs the open file.
  statements_ = std::make_unique<Statements>(*file_);
}

Manifest::~Manifest() {
  // Statements go before the file they were prepared on, and the lock is let go only after the
  // database is closed.
  statements_.reset();
  file_.reset();
  if (lockFd_ >= 0) ::close(lockFd_);
}

// Prepares its statement on each call; reads work in read-only mode too.
HeldFiles Manifest::held(const std::string& server) {
  HeldFiles files;
  StateStatement st(*file_, "SELECT Path, Hash, Size FROM Held WHERE Server=?1");
  st.bind(1, std::string_view(server));
  while (st.step()) files[st.text(0)] = HeldFile{st.text(1), st.integer(2)};
  return files;
}

void Manifest::replaceHeld(const std::string& server, const HeldFiles& files) {
  if (readOnly_) return;
  // The delete and all inserts commit together; any failure rolls back, leaving the server's
  // previous rows.
  file_->begin();
  try {
    StateStatement(*file_, "DELETE FROM Held WHERE Server=?1").bind(1, std::string_view(server)).run();
    for (const auto& [path, held] : files) {
      statements_->landed.bind(1, std::string_view(server)).bind(2, std::string_view(path));
      statements_->landed.bind(3, std::string_view(held.hash)).bind(4, held.size).run();
    }
    file_->commit();
  } catch (...) {
    file_->rollback();
    throw;
  }
}

void Manifest::landed(const std::string& server, const std::string& path, const HeldFile& file) {
  if (readOnly_) return;
  statements_->landed.bind(1, std::string_view(server)).bind(2, std::string_view(path));
  statements_->landed.bind(3, std::string_view(file.hash)).bind(4, file.size).run();
}

void Manifest::removed(const std::string& server, const std::string& path) {
  if (readOnly_) return;
  statements_->removed.bind(1, std::string_view(server)).bind(2, std::string_view(path)).run();
}

std::vector<std::string> Manifest::pendingUploads(const std::string& server) {
  std::vector<std::string> paths;
  // ORDER BY gives the pending paths in the same order on every run.
  StateStatement st(*file_, "SELECT Path FROM Pending WHERE Server=?1 ORDER BY Path");
  st.bind(1, std::string_view(server));
  while (st.step()) paths.push_back(st.text(0));
  return paths;
}

// The row lasts until uploadSettled deletes it, so pendingUploads returns temporary paths whose
// upload has not settled.
void Manifest::uploadStarted(const std::string& server, const std::string& temporaryPath) {
  if (readOnly_) return;
  statements_->started.bind(1, std::string_view(server))
      .bind(2, std::string_view(temporaryPath))
      .run();
}

void Manifest::uploadSettled(const std::string& server, const std::string& temporaryPath) {
  if (readOnly_) return;
  statements_->settled.bind(1, std::string_view(server))
      .bind(2, std::string_view(temporaryPath))
      .run();
}

// Keyed by path; the table's primary key makes each path appear once.
std::map<std::string, KnownDigest> Manifest::knownDigests() {
  std::map<std::string, KnownDigest> digests;
  StateStatement st(*file_, "SELECT Path, Size, Mtime, Hash FROM LocalDigest");
  while (st.step()) digests[st.text(0)] = KnownDigest{st.integer(1), st.integer(2), st.text(3)};
  return digests;
}

void Manifest::rememberDigest(const std::string& path, const KnownDigest& digest) {
  if (readOnly_) return;
  statements_->remember.bind(1, std::string_view(path)).bind(2, digest.size);
  statements_->remember.bind(3, digest.mtime).bind(4, std::string_view(digest.hash)).run();
}

void Manifest::forgetDigest(const std::string& path) {
  if (readOnly_) return;
  statements_->forget.bind(1, std::string_view(path)).run();
}

// Read-only runs open no transaction, so endBatch has nothing to commit.
void Manifest::beginBatch() {
  if (!readOnly_) file_->begin();
}

void Manifest::endBatch() {
  if (!readOnly_) file_->commit();
}

}  // namespace vaxor::mirroring
