#pragma once
// Replacing a published file so that a reader (or the web server) sees either the old page or the
// whole new one, never a part. The new content is written into a nameless file of the same folder
// and only given a name once complete, so a writer that dies while writing leaves nothing; the
// name it gets is fixed per target (".<name>.vaxor-tmp"), so a writer killed in the short moment
// between naming and renaming leaves a file that the next write of the same page takes over.

#include <filesystem>
#include <functional>
#include <span>
#include <string_view>

namespace vaxor::output {

// The temporary name used for `target`.
std::filesystem::path temporaryNameFor(const std::filesystem::path& target);

// Writes `pieces` one after the other as the new content of `target` (its folder must exist) and
// renames it into place. A failure (ScriptError: 76 path not found, 70 permission denied, 61 disk
// full, or the host failure naming the system's reason) leaves the old file as it was and no
// temporary file behind. `beforeRename` runs after the content is complete and named, just before
// the rename: a seam for tests that simulate a writer dying there.
void replaceFileAtomically(const std::filesystem::path& target,
                           std::span<const std::string_view> pieces,
                           const std::function<void()>& beforeRename = {});

// Writes `pieces` as the new file `target`, which appears complete or not at all and never
// replaces a file: false, with nothing left behind, when `target` exists already. Failures are
// ScriptErrors as above.
bool createFileAtomically(const std::filesystem::path& target,
                          std::span<const std::string_view> pieces);

}  // namespace vaxor::output
