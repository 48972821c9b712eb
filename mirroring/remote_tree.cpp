/*
 * Lists a server's whole tree depth first from the root, turning code page 936 names into UTF-8
 * web paths such as "/html/1.html", and sorts the files by path. Folders stay in listing order,
 * each before its contents.
 */
#include "mirroring/remote_tree.h"

#include <algorithm>

#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::mirroring {
namespace {

void listFolder(ftp::FtpClient& client, const std::string& webPath, RemoteTree& tree) {
  for (const ftp::ListEntry& entry : client.list(webPath.empty() ? "/" : remoteName(webPath))) {
    if (entry.name == "." || entry.name == "..") continue;
    const std::string child = webPath + "/" + toUtf8(decodeText(entry.name, kDefaultCharset));
    if (entry.directory) {
      tree.folders.push_back(child);
      listFolder(client, child, tree);
    } else {
      tree.files.push_back({child, entry.size});
    }
  }
}

}  // namespace

std::string remoteName(const std::string& webPath) {
  try {
    // Unencodable::Fail turns a character that the charset lacks into an error here rather than a
    // changed name.
    return encodeText(fromUtf8(webPath), kDefaultCharset, Unencodable::Fail);
  } catch (const ScriptError&) {
    throw ftp::FtpError(ftp::Failure::InvalidArgument,
                        "the name holds a character that code page 936 cannot hold");
  }
}

RemoteTree listRemoteTree(ftp::FtpClient& client) {
  RemoteTree tree;
  listFolder(client, "", tree);
  std::sort(tree.files.begin(), tree.files.end(),
            [](const ListedFile& a, const ListedFile& b) { return a.path < b.path; });
  return tree;
}

}  // namespace vaxor::mirroring
