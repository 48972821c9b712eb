/*
 * Mirrors a site's web root to the FTP servers its Config row names and reports progress on the
 * terminal. readMirrorSettings opens the site database and reads the first Config row. mirrorSite
 * parses the server lists from it, loads the manifest in the site's data folder and lists the web
 * root. It hands each server in turn to mirroring::mirrorServer with a TerminalReport that prints
 * per-file lines, a throttled counter or only errors. Mirroring and script errors surface as
 * SettingsError, and the tallies of all servers are summed into the result.
 */
#include "cli/site_mirror.h"

#include <chrono>
#include <ostream>

#include "host/db/connection.h"
#include "host/db/recordset.h"
#include "host/encoding.h"
#include "host/runtime.h"
#include "host/script_error.h"
#include "mirroring/manifest.h"
#include "mirroring/server_mirror.h"
#include "mirroring/web_root_files.h"

namespace vaxor::cli {
namespace {

using mirroring::FileAction;
using mirroring::MirrorTally;
using mirroring::ServerAccount;

struct MirrorSettings {
  bool on = false;
  std::u16string hosts, users, passwords, ports;
};

// With no Config row the defaults stand: mirroring off and every server field empty. useFTP counts
// as on when it equals 1 or true.
MirrorSettings readMirrorSettings(const SiteSettings& settings) {
  try {
    db::Connection site;
    site.setSiteFolder(settings.folder);
    site.open(settings.connstr);
    std::shared_ptr<db::Recordset> row =
        site.execute(u"select top 1 useFTP, ipFTP, userFTP, passFTP, portFTP from Config");
    MirrorSettings found;
    if (!row->eof()) {
      const Variant use = row->field(0);
      found.on = rt::equals(use, Variant(1)) || rt::equals(use, Variant(true));
      found.hosts = rt::text(row->field(1));
      found.users = rt::text(row->field(2));
      found.passwords = rt::text(row->field(3));
      found.ports = rt::text(row->field(4));
    }
    row->close();
    site.close();
    return found;
  } catch (const ScriptError& e) {
    throw SettingsError{"cannot read the mirroring settings from the site database: " +
                        toUtf8(e.description())};
  }
}

const char* doneWord(FileAction action, bool dryRun) {
  switch (action) {
    case FileAction::Upload:
      return dryRun ? "would send" : "sent";
    case FileAction::Replace:
      return dryRun ? "would replace" : "replaced";
    case FileAction::Remove:
      return dryRun ? "would remove" : "removed";
  }
  return "";
}

const char* failedWord(FileAction action) {
  return action == FileAction::Remove ? "not removed" : "not sent";
}

// Progress on the terminal as the servers report it.
class TerminalReport : public mirroring::MirrorReport {
 public:
  // Keeps references to the options, stop flag and streams, so all of them must outlive the
  // report.
  TerminalReport(const SiteMirrorOptions& options, const std::atomic<bool>& stop,
                 std::ostream& out, std::ostream& err)
      : options_(options), stop_(stop), out_(out), err_(err) {}

  void comparingByListing(const ServerAccount& server, const std::string& why) override {
    if (options_.mode == ProgressMode::Quiet) return;
    out_ << server.name() << ": comparing by listing (" << why << ")\n";
  }
  void planned(const ServerAccount& server, const MirrorTally& plan) override {
    // The counter restarts for each server; total_ is the planned uploads plus removals, not the
    // skipped files.
    done_ = 0;
    total_ = plan.uploaded + plan.removed;
    if (options_.mode == ProgressMode::Quiet) return;
    out_ << server.name() << ": " << plan.uploaded << " to send, " << plan.skipped
         << " unchanged, " << plan.removed << " to remove\n";
  }
  void fileDone(const ServerAccount& server, FileAction action, const std::string& path) override {
    ++done_;
    if (options_.mode == ProgressMode::Lines) {
      out_ << "FTP server " << server.number << ": " << doneWord(action, options_.dryRun) << ' '
           << path << '\n';
    } else if (options_.mode == ProgressMode::Bar) {
      drawCounter(server);
    }
  }
  void fileFailed(const ServerAccount& server, FileAction action, const std::string& path,
                  const std::string& why) override {
    ++done_;
    // Ends any counter line first, so the error starts on a fresh line rather than after the
    // carriage-return text.
    endCounter();
    err_ << "error: " << server.name() << ": " << path << " " << failedWord(action) << ": " << why
         << '\n';
  }
  void serverFailed(const ServerAccount& server, const std::string& why) override {
    ++serverFailures;
    endCounter();
    err_ << "error: " << server.name() << ": " << why << '\n';
  }
  bool stopping() const override { return stop_.load(); }

  // Does nothing when no counter is on screen, so calling it after every server is harmless in
  // Lines and Quiet modes.
  void endCounter() {
    if (!counterShown_) return;
    out_ << '\n';
    out_.flush();
    counterShown_ = false;
  }

  // Counts serverFailed calls across all servers; mirrorSite copies it into the result.
  int serverFailures = 0;

 private:
  void drawCounter(const ServerAccount& server) {
    const auto now = std::chrono::steady_clock::now();
    // Redraws at most every 100 ms, but always for the first draw and the last file: with 500
    // files, 500/500 is drawn even if 499/500 appeared 10 ms earlier.
    if (done_ != total_ && counterShown_ && now - lastDraw_ < std::chrono::milliseconds(100)) {
      return;
    }
    lastDraw_ = now;
    counterShown_ = true;
    out_ << "\rFTP server " << server.number << ": " << done_ << "/" << total_ << " files"
         << std::flush;
  }

  const SiteMirrorOptions& options_;
  const std::atomic<bool>& stop_;
  std::ostream& out_;
  std::ostream& err_;
  int64_t done_ = 0, total_ = 0;
  bool counterShown_ = false;
  std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace

bool siteMirrors(const SiteSettings& settings) {
  return readMirrorSettings(settings).on;
}

SiteMirrorResult mirrorSite(const SiteSettings& settings, const SiteMirrorOptions& options,
                            const std::atomic<bool>& stop, std::ostream& out, std::ostream& err) {
  const MirrorSettings found = readMirrorSettings(settings);
  std::vector<ServerAccount> servers;
  try {
    // Any error parsing the host, user, password and port lists becomes a SettingsError naming the
    // Config row.
    servers = mirroring::serverAccounts(found.hosts, found.users, found.passwords, found.ports);
  } catch (const mirroring::MirrorError& e) {
    throw SettingsError{"the site's Config row: " + e.message};
  }
  if (servers.empty()) {
    throw SettingsError{"the site's Config row names no FTP server (ipFTP is empty)"};
  }
  SiteMirrorResult result;
  try {
    mirroring::Manifest manifest(settings.folder / "data", options.dryRun);
    std::vector<std::string> unreadable;
    const std::vector<mirroring::LocalFile> local =
        mirroring::webRootFiles(settings.webRoot, manifest, unreadable);
    for (const std::string& path : unreadable) {
      err << "error: " << path << " cannot be read; it is not mirrored\n";
    }
    // An unreadable file counts as failed once per server: 2 unreadable files with 3 servers add
    // 6.
    result.tally.failed += static_cast<int64_t>(unreadable.size() * servers.size());
    TerminalReport report(options, stop, out, err);
    mirroring::MirrorOptions mirrorOptions;
    mirrorOptions.dryRun = options.dryRun;
    mirrorOptions.compareByListing = options.compareByListing;
    for (const ServerAccount& server : servers) {
      // Stop is checked here between servers; within a server, mirrorServer can see it through the
      // report's stopping.
      if (stop.load()) break;
      result.tally += mirroring::mirrorServer(server, local, manifest, mirrorOptions, report);
      report.endCounter();
    }
    result.serverFailures = report.serverFailures;
  } catch (const mirroring::MirrorError& e) {
    throw SettingsError{e.message};
  } catch (const ScriptError& e) {
    throw SettingsError{toUtf8(e.description())};
  }
  // Read again after the loop, so a stop requested during the last server is reported even though
  // the loop ended normally.
  result.stopped = stop.load();
  if (options.mode != ProgressMode::Quiet) {
    const MirrorTally& t = result.tally;
    if (options.dryRun) {
      out << "dry run, nothing sent: " << t.uploaded << " to send, " << t.skipped
          << " unchanged, " << t.removed << " to remove\n";
    } else {
      out << "mirrored to " << servers.size() << (servers.size() == 1 ? " FTP server: " : " FTP servers: ")
          << t.uploaded << " uploaded, " << t.skipped << " skipped, " << t.removed
          << " removed, " << t.failed << " failed\n";
    }
  }
  return result;
}

}  // namespace vaxor::cli
