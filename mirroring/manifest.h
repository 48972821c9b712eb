#pragma once
// What each FTP server holds, as far as mirroring put it there: for every server (by its
// account's key) the files with the digest and size of their content, and the temporary files of
// uploads under way. Beside it, the digests of the web root's files by size and modification
// time, so that a file left untouched is not read again.
//
// It lives in data/mirror-manifest.db beside the publish state. Every change is stored the moment
// it happens (a file that landed, a file removed), so a run that is killed loses nothing that it
// did. One mirroring run of a site at a time: a second one is refused while the first holds the
// file.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vaxor {
class StateFile;
}  // namespace vaxor

namespace vaxor::mirroring {

struct HeldFile {
  std::string hash;  // empty: the content is not known (it must be sent again)
  int64_t size = 0;
};

struct KnownDigest {
  int64_t size = 0;
  int64_t mtime = 0;  // nanoseconds
  std::string hash;
};

// Web paths ("/html/1.html", UTF-8) to what a server holds there.
using HeldFiles = std::map<std::string, HeldFile>;

class Manifest {
 public:
  // The manifest of the site whose data folder is `dataFolder`. With `readOnly` nothing is ever
  // written (a dry run): a missing file reads as empty. MirrorError when another run holds it.
  Manifest(const std::filesystem::path& dataFolder, bool readOnly);
  ~Manifest();
  Manifest(const Manifest&) = delete;
  Manifest& operator=(const Manifest&) = delete;

  static std::filesystem::path fileIn(const std::filesystem::path& dataFolder);

  HeldFiles held(const std::string& server);
  // After a comparison with the server's listing: what it holds is exactly `files`.
  void replaceHeld(const std::string& server, const HeldFiles& files);
  void landed(const std::string& server, const std::string& path, const HeldFile& file);
  void removed(const std::string& server, const std::string& path);

  // Remote temporary files that an upload has started and not yet renamed into place.
  std::vector<std::string> pendingUploads(const std::string& server);
  void uploadStarted(const std::string& server, const std::string& temporaryPath);
  void uploadSettled(const std::string& server, const std::string& temporaryPath);

  // The digests last computed for the web root's files, with the size and time each had then.
  std::map<std::string, KnownDigest> knownDigests();
  void rememberDigest(const std::string& path, const KnownDigest& digest);
  void forgetDigest(const std::string& path);
  // Groups the digest writes between them into one transaction.
  void beginBatch();
  void endBatch();

 private:
  struct Statements;

  bool readOnly_;
  int lockFd_ = -1;
  std::unique_ptr<StateFile> file_;
  std::unique_ptr<Statements> statements_;
};

}  // namespace vaxor::mirroring
