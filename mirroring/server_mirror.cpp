/*
 * Mirrors to one server through a single-use ServerMirror. run connects, clears the temporary
 * files of uploads the manifest still marks as pending, and trusts the manifest's held files after
 * a size spot check or else rebuilds them from a listing. It then plans and executes uploads,
 * replacements and removals, telling the manifest and the report of each file as it goes.
 * knownFolders_, filled from held paths, listings and made folders, spares uploads from asking for
 * folders that exist. A failed file triggers one reconnect; a refusal to write, or a failed
 * reconnect, abandons the rest and counts it as failed.
 */
#include "mirroring/server_mirror.h"

#include <algorithm>
#include <set>

#include "mirroring/mirror_plan.h"
#include "mirroring/remote_tree.h"

namespace vaxor::mirroring {
namespace {

// How many files of the manifest the server is asked the size of before it is trusted.
constexpr std::size_t kSpotChecks = 8;

// The folders leading to a web path, outermost first ("/a", "/a/b" for "/a/b/c.html").
std::vector<std::string> foldersOf(const std::string& path) {
  // The search starts at index 1, so the leading slash gives no empty folder, and the part after
  // the last slash is never included. For "/a/b/c.html" the slashes at 2 and 4 give "/a" and
  // "/a/b".
  std::vector<std::string> folders;
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
       slash = path.find('/', slash + 1)) {
    folders.push_back(path.substr(0, slash));
  }
  return folders;
}

bool refusesWrites(const ftp::FtpError& error) {
  // Only this server reply marks a refusal to write; other replies, such as for a folder that
  // exists, are told apart by it.
  return error.failure() == ftp::Failure::ServerReply &&
         error.reply().text.find("Permission denied") != std::string::npos;
}

class ServerMirror {
 public:
  ServerMirror(const ServerAccount& server, const std::vector<LocalFile>& local,
               Manifest& manifest, const MirrorOptions& options, MirrorReport& report)
      : server_(server),
        key_(server.key()),
        local_(local),
        manifest_(manifest),
        options_(options),
        report_(report),
        client_(options.timeouts) {}

  MirrorTally run() {
    // When the connection fails, nothing reaches the server and every action the plan would need
    // counts as failed.
    if (std::string why = connect(); !why.empty()) return failAll(why);
    HeldFiles held;
    try {
      // Dry runs leave these leftovers both on the server and in the manifest.
      if (!options_.dryRun) removeLeftovers(manifest_.pendingUploads(key_));
      held = manifest_.held(key_);
      // A listing is used when the options ask for one, when the manifest holds nothing for this
      // server, or when the spot check found a difference.
      std::string doubt = options_.compareByListing ? "asked for"
                          : held.empty()            ? "no manifest of this server"
                                                    : spotCheck(held);
      if (!doubt.empty()) held = compareByListing(held, doubt);
    } catch (const ftp::FtpError& e) {
      return failAll(e.what());
    }
    // Folders of the held files are taken to exist on the server, so uploads into them make none.
    for (const auto& [path, file] : held) {
      for (std::string& folder : foldersOf(path)) knownFolders_.insert(std::move(folder));
    }
    try {
      execute(planMirror(local_, held));
    } catch (const Abandoned& e) {
      report_.serverFailed(server_, e.why);
    } catch (const ftp::FtpError& e) {
      // Only the folder clean-up after the removals gets here.
      report_.serverFailed(server_, e.what());
    }
    client_.close();
    return tally_;
  }

 private:
  // The rest of the work on this server cannot be done.
  struct Abandoned {
    std::string why;
  };

  // Empty when connected and logged in, else why not.
  std::string connect() {
    try {
      client_.connect({server_.host, server_.port, server_.user, server_.password, true});
      return {};
    } catch (const ftp::FtpError& e) {
      return std::string("cannot connect and log in: ") + e.what();
    }
  }

  // Nothing more reaches the server: everything it would have needed counts as failed.
  MirrorTally failAll(const std::string& why) {
    report_.serverFailed(server_, why);
    client_.close();
    // The count comes from the manifest's held files as they stand, without asking the server.
    const MirrorPlan plan = planMirror(local_, manifest_.held(key_));
    tally_.failed =
        static_cast<int64_t>(plan.added.size() + plan.changed.size() + plan.removed.size());
    return tally_;
  }

  // Empty when the manifest's sample agrees with the server, else what differed.
  std::string spotCheck(const HeldFiles& held) {
    // The checks spread evenly over the held files. With 20 files and count 8, want = i * 20 / 8
    // gives 0, 2, 5, 7, 10, 12, 15, 17. The iterator is advanced by the difference only, so the
    // walk is a single pass. With fewer than 8 files, each one is checked.
    const std::size_t count = std::min(kSpotChecks, held.size());
    auto it = held.begin();
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t want = i * held.size() / count;
      std::advance(it, static_cast<std::ptrdiff_t>(want - at));
      at = want;
      const std::optional<int64_t> size = client_.size(remoteName(it->first));
      // An empty size answer is taken to mean the file is missing.
      if (!size) return it->first + " is missing on the server";
      if (*size != it->second.size) {
        return it->first + " has " + std::to_string(*size) + " bytes on the server, not " +
               std::to_string(it->second.size);
      }
    }
    return {};
  }

  HeldFiles compareByListing(const HeldFiles& manifest, const std::string& why) {
    report_.comparingByListing(server_, why);
    RemoteTree tree = listRemoteTree(client_);
    std::vector<ListedFile> listed;
    std::vector<std::string> leftovers;
    // Temporary names found on the server are removed (outside dry runs) and kept out of the
    // listing that is reconciled.
    for (ListedFile& file : tree.files) {
      if (isTemporaryName(file.path)) {
        leftovers.push_back(std::move(file.path));
      } else {
        listed.push_back(std::move(file));
      }
    }
    if (!options_.dryRun) removeLeftovers(leftovers);
    knownFolders_.insert(tree.folders.begin(), tree.folders.end());
    HeldFiles held = reconcileListing(listed, manifest, local_);
    // The reconciled set replaces what the manifest held for this server.
    manifest_.replaceHeld(key_, held);
    return held;
  }

  // Temporary files of uploads that never finished; one already gone is no matter.
  void removeLeftovers(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
      try {
        client_.deleteFile(remoteName(path));
      } catch (const ftp::FtpError& e) {
        // Only a server reply, such as for a file already gone, is tolerated; connection failures
        // propagate. The upload is settled in the manifest either way.
        if (e.failure() != ftp::Failure::ServerReply) throw;
      }
      manifest_.uploadSettled(key_, path);
    }
  }

  void execute(const MirrorPlan& plan) {
    tally_.skipped = plan.skipped;
    // Counts the actions not yet started. step decrements it before the work, so giveUp adds only
    // the files after the failing one, which is itself counted in failed.
    std::size_t left = plan.added.size() + plan.changed.size() + plan.removed.size();
    report_.planned(server_, {static_cast<int64_t>(plan.added.size() + plan.changed.size()),
                              plan.skipped, static_cast<int64_t>(plan.removed.size()), 0});
    auto step = [&](FileAction action, const std::string& path, auto&& work) {
      // After a stop is asked for, the remaining steps do nothing and are counted nowhere, and the
      // folder clean-up is skipped.
      if (stopped_ || report_.stopping()) {
        stopped_ = true;
        return;
      }
      --left;
      // A dry run counts each action as done without touching the server.
      if (options_.dryRun) {
        count(action);
        report_.fileDone(server_, action, path);
        return;
      }
      try {
        work();
        count(action);
        report_.fileDone(server_, action, path);
      } catch (const ftp::FtpError& e) {
        ++tally_.failed;
        report_.fileFailed(server_, action, path, e.what());
        if (refusesWrites(e)) giveUp("the server refuses to write: " + std::string(e.what()), left);
        // The reconnect is tried only when the failure dropped the connection; if it fails, the
        // rest is abandoned.
        if (!client_.connected()) {
          if (std::string why = connect(); !why.empty()) {
            giveUp("the connection was lost, " + why, left);
          }
        }
      }
    };
    for (const LocalFile* file : plan.added) {
      step(FileAction::Upload, file->path, [&] { upload(*file); });
    }
    for (const LocalFile* file : plan.changed) {
      step(FileAction::Replace, file->path, [&] { upload(*file); });
    }
    for (const std::string& path : plan.removed) {
      step(FileAction::Remove, path, [&] { remove(path); });
    }
    if (!options_.dryRun && !stopped_) removeEmptiedFolders(plan.removed);
  }

  void count(FileAction action) {
    if (action == FileAction::Remove) {
      ++tally_.removed;
    } else {
      ++tally_.uploaded;
    }
  }

  // For example, with why "timeout." and left 5, failed grows by 5 and the message is "timeout; 5
  // more files were not mirrored".
  [[noreturn]] void giveUp(std::string why, std::size_t left) {
    tally_.failed += static_cast<int64_t>(left);
    if (why.ends_with('.')) why.pop_back();
    throw Abandoned{why + "; " + std::to_string(left) + " more files were not mirrored"};
  }

  void upload(const LocalFile& file) {
    const std::string target = remoteName(file.path);
    const std::string temporary = remoteName(temporaryNameOf(file.path));
    for (const std::string& folder : foldersOf(file.path)) {
      if (knownFolders_.contains(folder)) continue;
      try {
        client_.makeDirectory(remoteName(folder));
      } catch (const ftp::FtpError& e) {
        // A folder that exists already is refused, and fine.
        if (e.failure() != ftp::Failure::ServerReply || refusesWrites(e)) throw;
      }
      knownFolders_.insert(folder);
    }
    // The upload is marked started before any bytes go, so that a run killed mid-transfer leaves a
    // pending entry whose temporary file the next run removes.
    manifest_.uploadStarted(key_, temporaryNameOf(file.path));
    try {
      client_.upload(file.disk, temporary, ftp::TransferType::Binary);
    } catch (const ftp::FtpError&) {
      // What arrived of it goes now when it can, else at the start of the next run.
      if (client_.connected()) removeLeftovers({temporaryNameOf(file.path)});
      throw;
    }
    try {
      // When the server refuses to rename onto an existing file, the target is deleted and the
      // rename tried once more. A second failure propagates.
      client_.rename(temporary, target);
    } catch (const ftp::FtpError& e) {
      // Some servers rename onto no existing file.
      if (e.failure() != ftp::Failure::ServerReply) throw;
      client_.deleteFile(target);
      client_.rename(temporary, target);
    }
    // The manifest learns of the file only after the rename, and only then is the temporary name
    // settled.
    manifest_.landed(key_, file.path, {file.hash, file.size});
    manifest_.uploadSettled(key_, temporaryNameOf(file.path));
  }

  void remove(const std::string& path) {
    const std::string name = remoteName(path);
    try {
      client_.deleteFile(name);
    } catch (const ftp::FtpError& e) {
      // Gone already is as good as removed.
      if (e.failure() != ftp::Failure::ServerReply || client_.size(name)) throw;
    }
    manifest_.removed(key_, path);
  }

  // Folders that held removed files and are no longer in the web root, innermost first; one
  // that still holds something (files that are not mirroring's) stays.
  void removeEmptiedFolders(const std::vector<std::string>& removed) {
    std::set<std::string> localFolders;
    for (const LocalFile& file : local_) {
      for (std::string& folder : foldersOf(file.path)) localFolders.insert(std::move(folder));
    }
    // Descending order puts inner folders first, "/a/b" before "/a", so an outer folder can be
    // empty by its turn.
    std::set<std::string, std::greater<>> gone;
    for (const std::string& path : removed) {
      for (std::string& folder : foldersOf(path)) {
        if (!localFolders.contains(folder)) gone.insert(std::move(folder));
      }
    }
    for (const std::string& folder : gone) {
      try {
        client_.removeDirectory(remoteName(folder));
        knownFolders_.erase(folder);
      } catch (const ftp::FtpError& e) {
        // A folder still holding other files is refused with a server reply and stays, and so does
        // its place in knownFolders_.
        if (e.failure() != ftp::Failure::ServerReply) throw;
      }
    }
  }

  const ServerAccount& server_;
  const std::string key_;
  const std::vector<LocalFile>& local_;
  Manifest& manifest_;
  const MirrorOptions& options_;
  MirrorReport& report_;
  ftp::FtpClient client_;
  // Web paths of folders taken to exist on the server; it is only added to, except when a folder
  // is removed.
  std::set<std::string> knownFolders_;
  MirrorTally tally_;
  // Set by the first step that sees a stop request; it keeps the remaining steps and the folder
  // clean-up from running.
  bool stopped_ = false;
};

}  // namespace

MirrorTally mirrorServer(const ServerAccount& server, const std::vector<LocalFile>& local,
                         Manifest& manifest, const MirrorOptions& options, MirrorReport& report) {
  return ServerMirror(server, local, manifest, options, report).run();
}

}  // namespace vaxor::mirroring
