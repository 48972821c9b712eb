#pragma once
// A throw-away PostgreSQL server for the tests: a cluster made by initdb in a temporary folder,
// listening on a Unix socket in that folder only, run as an unprivileged user when the tests run
// as root, and removed afterwards.
//
// A test run under CTest shares one server, started and stopped by the run's fixture tests and
// named by VAXOR_TEST_POSTGRES (its folder); a test program run on its own starts a server of its
// own on first use and stops it when it exits. Each test makes the databases it needs.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vaxor::test {

class PostgresServer {
 public:
  // The server of this test run.
  static PostgresServer& shared();

  // Starts a server in `folder` (made anew). `detached`: it outlives this process, to be stopped
  // by stop(). Throws std::runtime_error with the server's log when it cannot start.
  static void start(const std::filesystem::path& folder, bool detached);
  static void stop(const std::filesystem::path& folder);

  const std::filesystem::path& folder() const { return folder_; }

  // "Driver=PostgreSQL;Host=FOLDER;Database=NAME;User=vaxor"
  std::u16string connectionString(std::string_view database) const;
  // "postgresql://vaxor@/NAME?host=FOLDER"
  std::string url(std::string_view database) const;

  // A database made once for the whole run under a name derived from `key`, filled by `fill`
  // (given the database's name) the first time; processes that ask at once wait for it.
  std::string sharedDatabase(std::string_view key,
                             const std::function<void(const std::string&)>& fill);

  // A new empty database with a name no other test uses (or a copy of `from`).
  std::string createDatabase(std::string_view from = "template0");
  void dropDatabase(std::string_view name);
  // Runs SQL of the server's own as the superuser; throws std::runtime_error on failure.
  void execute(std::string_view database, std::string_view sql) const;

  ~PostgresServer();

 private:
  explicit PostgresServer(std::filesystem::path folder, bool owned);
  std::filesystem::path folder_;
  bool owned_;
  int made_ = 0;
};

// A database of the shared server for one test, dropped when it ends.
class ScratchDatabase {
 public:
  explicit ScratchDatabase(std::string_view from = "template0");
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  const std::string& name() const { return name_; }
  std::u16string connectionString() const;
  std::string url() const;

 private:
  std::string name_;
};

}  // namespace vaxor::test
