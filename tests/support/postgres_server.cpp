/*
 * Starts and manages a PostgreSQL server for tests, reachable only through a Unix socket in its
 * folder, with trust authentication for the superuser vaxor. start runs initdb and postgres as
 * child processes, dropping root if needed, and waits until the server answers a ping. stop
 * signals the pid in postmaster.pid and deletes the folder. shared gives one server per process:
 * the one named by VAXOR_TEST_POSTGRES, or a fresh one in /tmp that is stopped at exit. Tests copy
 * template databases into scratch ones, and sharedDatabase builds named templates once under an
 * advisory lock.
 */
#include "tests/support/postgres_server.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/encoding.h"

namespace vaxor::test {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSuperuser = "vaxor";

// Where the server's programs are: next to the client library's build, else the newest
// installed version.
fs::path binFolder() {
  // pg_config prints the bin folder; the trailing newline and spaces are trimmed, and the folder
  // is used only if it holds initdb.
  if (FILE* p = popen("pg_config --bindir 2>/dev/null", "r")) {
    std::array<char, 512> buf{};
    std::string out;
    while (fgets(buf.data(), buf.size(), p)) out += buf.data();
    pclose(p);
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    if (!out.empty() && fs::exists(fs::path(out) / "initdb")) return out;
  }
  fs::path best;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    // Paths compare element by element, so of /usr/lib/postgresql/15 and /usr/lib/postgresql/16
    // the latter wins; a missing folder sets ec and leaves best empty.
    if (fs::exists(entry.path() / "bin" / "initdb") && entry.path() > best) best = entry.path();
  }
  if (best.empty()) {
    throw std::runtime_error("no PostgreSQL server programs (initdb) found; install Debian's "
                             "postgresql package (./run build does)");
  }
  return best / "bin";
}

// The server refuses to run as root: it then runs as the postgres user (or nobody).
struct RunAs {
  bool change = false;
  uid_t uid = 0;
  gid_t gid = 0;
};

RunAs unprivileged() {
  RunAs as;
  // Not root: the programs run as the current user.
  if (geteuid() != 0) return as;
  for (const char* name : {"postgres", "nobody"}) {
    if (passwd* pw = getpwnam(name)) {
      as.change = true;
      as.uid = pw->pw_uid;
      as.gid = pw->pw_gid;
      return as;
    }
  }
  throw std::runtime_error("running as root, and there is no postgres or nobody user to run the "
                           "test server as");
}

// Runs a server program; `wait`: until it ends, with its exit status returned.
pid_t spawn(const std::vector<std::string>& argv, const fs::path& log, const RunAs& as,
            bool detached, bool dieWithParent) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // setsid puts a detached child in a new session, out of reach of signals sent to the test
    // process's group.
    if (detached) setsid();
    FILE* out = std::fopen(log.c_str(), "a");
    // stdout and stderr both append to the log; if it cannot be opened, they stay inherited.
    if (out) {
      dup2(fileno(out), 1);
      dup2(fileno(out), 2);
    }
    // Group before user, since once the uid is dropped setgid is no longer allowed; 126 marks a
    // failed change.
    if (as.change && (setgid(as.gid) != 0 || setuid(as.uid) != 0)) _exit(126);
    // After the change of user, which would clear it: the server goes when the tests go.
    if (dieWithParent) {
      prctl(PR_SET_PDEATHSIG, SIGQUIT);
      // If the parent died before prctl took effect, no signal would ever come, so the child exits
      // instead.
      if (getppid() != parent) _exit(0);
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // args[0] must be a full path, since execv does not search PATH; 127 marks a failed exec.
    execv(args[0], args.data());
    _exit(127);
  }
  return pid;
}

std::string readLog(const fs::path& log) {
  std::ifstream in(log);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string conninfo(const fs::path& folder, std::string_view database) {
  return "host=" + folder.string() + " user=" + kSuperuser + " dbname=" + std::string(database);
}

// Closes the libpq connection on every exit path, throws included; PQfinish is needed even after a
// failed connect to free the object.
struct Conn {
  PGconn* conn;
  ~Conn() { PQfinish(conn); }
};

}  // namespace

void PostgresServer::start(const fs::path& folder, bool detached) {
  // Any leftover server and folder go first, so start always begins from an empty folder.
  stop(folder);  // a server a crashed run left behind
  const RunAs as = unprivileged();
  fs::create_directories(folder);
  if (as.change && chown(folder.c_str(), as.uid, as.gid) != 0) {
    throw std::runtime_error("cannot hand " + folder.string() + " to the server's user");
  }
  const fs::path bin = binFolder();
  const fs::path log = folder / "server.log";
  {
    // The log is created ahead so it can be handed to the unprivileged user, who must append to
    // it.
    std::ofstream touch(log);
  }
  if (as.change && chown(log.c_str(), as.uid, as.gid) != 0) {
    throw std::runtime_error("cannot hand " + log.string() + " to the server's user");
  }
  // initdb always dies with the parent and is waited for at once.
  const pid_t init =
      spawn({(bin / "initdb").string(), "-D", (folder / "data").string(), "-U", kSuperuser,
             "--auth=trust", "--encoding=UTF8", "--locale=C.UTF-8", "--no-sync"},
            log, as, false, true);
  int status = 0;
  waitpid(init, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("initdb failed:\n" + readLog(log));
  }
  // An empty listen_addresses means no TCP port, only the socket in folder; -F and the two off
  // settings give up durability for speed. A detached server is not tied to this process's death,
  // an attached one is.
  const pid_t server = spawn(
      {(bin / "postgres").string(), "-D", (folder / "data").string(), "-k", folder.string(),
       "-c", "listen_addresses=", "-F", "-c", "full_page_writes=off", "-c",
       "synchronous_commit=off", "-c", "max_connections=200", "-c", "shared_buffers=64MB"},
      log, as, detached, !detached);
  const std::string info = conninfo(folder, "postgres");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  // Pings every 50 ms for up to 120 s; a server that has exited fails at once, with its log in the
  // message.
  while (PQping(info.c_str()) != PQPING_OK) {
    if (waitpid(server, &status, WNOHANG) == server) {
      throw std::runtime_error("the PostgreSQL test server stopped:\n" + readLog(log));
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(server, SIGQUIT);
      throw std::runtime_error("the PostgreSQL test server did not start:\n" + readLog(log));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void PostgresServer::stop(const fs::path& folder) {
  std::ifstream pidFile(folder / "data" / "postmaster.pid");
  pid_t pid = 0;
  // The loop checks up to 600 times, 50 ms apart (about 30 s), until the process is gone, reaping
  // it when it is a child of this process.
  if (pidFile >> pid && pid > 0 && kill(pid, SIGINT) == 0) {
    // A fast shutdown: sessions are ended, nothing is kept.
    for (int i = 0; i < 600 && kill(pid, 0) == 0; ++i) {
      waitpid(pid, nullptr, WNOHANG);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  std::error_code ec;
  // Errors are ignored, so stopping a missing folder does nothing.
  fs::remove_all(folder, ec);
}

PostgresServer::PostgresServer(fs::path folder, bool owned)
    : folder_(std::move(folder)), owned_(owned) {}

PostgresServer::~PostgresServer() {
  // A server named by the environment is not owned and is left running.
  if (owned_) stop(folder_);
}

PostgresServer& PostgresServer::shared() {
  // Built on the first call only; its destructor at exit stops an owned server.
  static std::unique_ptr<PostgresServer> server = [] {
    if (const char* run = std::getenv("VAXOR_TEST_POSTGRES"); run && *run) {
      return std::unique_ptr<PostgresServer>(new PostgresServer(run, false));
    }
    char name[] = "/tmp/vaxor-pg-XXXXXX";
    if (!mkdtemp(name)) throw std::runtime_error("cannot make a folder for the test server");
    start(name, false);
    return std::unique_ptr<PostgresServer>(new PostgresServer(name, true));
  }();
  return *server;
}

std::u16string PostgresServer::connectionString(std::string_view database) const {
  return fromUtf8("Driver=PostgreSQL;Host=" + folder_.string() +
                  ";Database=" + std::string(database) + ";User=" + kSuperuser);
}

std::string PostgresServer::url(std::string_view database) const {
  return "postgresql://" + std::string(kSuperuser) + "@/" + std::string(database) +
         "?host=" + folder_.string();
}

// Opens a new connection per call. Both command and row results count as success, and the error
// text is copied before the result is freed.
void PostgresServer::execute(std::string_view database, std::string_view sql) const {
  Conn c{PQconnectdb(conninfo(folder_, database).c_str())};
  if (PQstatus(c.conn) != CONNECTION_OK) {
    throw std::runtime_error(std::string("cannot reach the test server: ") +
                             PQerrorMessage(c.conn));
  }
  PGresult* result = PQexec(c.conn, std::string(sql).c_str());
  const ExecStatusType status = PQresultStatus(result);
  std::string message = PQresultErrorMessage(result);
  PQclear(result);
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    throw std::runtime_error("test server: " + message + " in: " + std::string(sql));
  }
}

std::string PostgresServer::sharedDatabase(std::string_view key,
                                          const std::function<void(const std::string&)>& fill) {
  const std::size_t hash = std::hash<std::string_view>()(key);
  // The database name and the lock number both come from the hash of key, so one key always names
  // one database and one lock.
  const std::string name = "shared_" + std::to_string(hash % 1000000000000ull);
  Conn c{PQconnectdb(conninfo(folder_, "postgres").c_str())};
  if (PQstatus(c.conn) != CONNECTION_OK) {
    throw std::runtime_error(std::string("cannot reach the test server: ") +
                             PQerrorMessage(c.conn));
  }
  auto query = [&](const std::string& sql) {
    PGresult* r = PQexec(c.conn, sql.c_str());
    // The first column of the first row, or "" when there are no rows.
    std::string value = PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
    const bool ok = PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK;
    std::string message = PQresultErrorMessage(r);
    PQclear(r);
    if (!ok) throw std::runtime_error("test server: " + message);
    return value;
  };
  // The session-level advisory lock makes processes with the same key build one at a time; a
  // waiting process then finds the database made and skips the build.
  query("SELECT pg_advisory_lock(" + std::to_string(hash % 2000000000) + ")");
  try {
    if (query("SELECT count(*) FROM pg_database WHERE datname = '" + name + "'") == "0") {
      // Made under another name and renamed when whole, so a failed fill leaves nothing usable.
      const std::string building = name + "_" + std::to_string(getpid());
      // A half-built copy under this pid's name, left by an earlier failure, is dropped first.
      query("DROP DATABASE IF EXISTS " + building);
      query("CREATE DATABASE " + building + " TEMPLATE template0");
      fill(building);
      query("ALTER DATABASE " + building + " RENAME TO " + name);
    }
  } catch (...) {
    // Releases the lock before rethrowing, so a waiting process can try the build itself.
    query("SELECT pg_advisory_unlock_all()");
    throw;
  }
  query("SELECT pg_advisory_unlock_all()");
  return name;
}

std::string PostgresServer::createDatabase(std::string_view from) {
  // The pid plus a per-server counter keeps names apart across parallel test processes.
  const std::string name =
      "t" + std::to_string(getpid()) + "_" + std::to_string(++made_);
  // PostgreSQL refuses to copy a template that other sessions are connected to.
  execute("postgres", "CREATE DATABASE " + name + " TEMPLATE " + std::string(from) +
                          " STRATEGY FILE_COPY");
  return name;
}

void PostgresServer::dropDatabase(std::string_view name) {
  // FORCE ends sessions still connected, so a connection a test left open does not block the drop.
  execute("postgres", "DROP DATABASE IF EXISTS " + std::string(name) + " WITH (FORCE)");
}

// Each scratch database is a copy of `from` on the shared server, dropped when the object goes.
ScratchDatabase::ScratchDatabase(std::string_view from)
    : name_(PostgresServer::shared().createDatabase(from)) {}

ScratchDatabase::~ScratchDatabase() {
  try {
    // A destructor must not throw, so a failed drop is swallowed.
    PostgresServer::shared().dropDatabase(name_);
  } catch (const std::exception&) {
    // The server goes with the run; a database left behind goes with it.
  }
}

std::u16string ScratchDatabase::connectionString() const {
  return PostgresServer::shared().connectionString(name_);
}

std::string ScratchDatabase::url() const {
  return PostgresServer::shared().url(name_);
}

}  // namespace vaxor::test
