#pragma once
// The server's side of mirroring: names as the server stores them, and the whole tree of files
// below the account's root as its listings show it.

#include <string>
#include <vector>

#include "host/ftp/client.h"
#include "mirroring/mirror_plan.h"

namespace vaxor::mirroring {

// A web path (UTF-8) as the server's name: code page 936, the encoding mirroring has always
// used. An FtpError (InvalidArgument) when the path holds a character it cannot hold.
std::string remoteName(const std::string& webPath);

struct RemoteTree {
  std::vector<ListedFile> files;    // every file, in web path order
  std::vector<std::string> folders;  // every folder
};

// Lists the account's root and every folder below it (one LIST each).
RemoteTree listRemoteTree(ftp::FtpClient& client);

}  // namespace vaxor::mirroring
