#pragma once
// `vaxor mirror`: the site's web root to its FTP servers, sending only what changed since they
// were last mirrored (cli/site_mirror.h).

#include <iosfwd>

namespace vaxor::cli {

class CommandLine;

// Declares `vaxor mirror`. Exit status: 0 when every server holds what the web root holds, 1
// when a file or a server failed, 2 for unusable settings or arguments, 130 when stopped.
void addMirrorCommand(CommandLine& commands, std::ostream& out, std::ostream& err);

}  // namespace vaxor::cli
