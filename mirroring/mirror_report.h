#pragma once
// What a mirroring run tells as it goes, and the counts it ends with.

#include <cstdint>
#include <string>

#include "mirroring/server_account.h"

namespace vaxor::mirroring {

enum class FileAction { Upload, Replace, Remove };

struct MirrorTally {
  int64_t uploaded = 0;  // new and changed files sent (or, in a dry run, to be sent)
  int64_t skipped = 0;   // files the server already holds with the same content
  int64_t removed = 0;   // files removed from the server (or to be removed)
  int64_t failed = 0;    // files that could not be sent or removed

  MirrorTally& operator+=(const MirrorTally& other) {
    uploaded += other.uploaded;
    skipped += other.skipped;
    removed += other.removed;
    failed += other.failed;
    return *this;
  }
};

class MirrorReport {
 public:
  virtual ~MirrorReport() = default;
  // The server is compared by listing (its manifest is missing or doubtful); `why` says which.
  virtual void comparingByListing(const ServerAccount& server, const std::string& why) = 0;
  // The work on the server is known: `files` to send or remove.
  virtual void planned(const ServerAccount& server, const MirrorTally& plan) = 0;
  virtual void fileDone(const ServerAccount& server, FileAction action,
                        const std::string& path) = 0;
  virtual void fileFailed(const ServerAccount& server, FileAction action, const std::string& path,
                          const std::string& why) = 0;
  // The server could not be mirrored any further (no connection, writes refused).
  virtual void serverFailed(const ServerAccount& server, const std::string& why) = 0;
  // True once the user asked the run to stop: no new file is started.
  virtual bool stopping() const = 0;
};

}  // namespace vaxor::mirroring
