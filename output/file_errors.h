#pragma once
// A failing file-system call of the publishers as the legacy file objects reported it: the
// runtime's number and description ("Path not found", "Permission denied", ...), so that the
// failure convention shows what administrators always saw.

#include <filesystem>

namespace vaxor::output {

// `error` is the errno value of the failed call on `path`.
[[noreturn]] void throwFileError(int error, const std::filesystem::path& path);

}  // namespace vaxor::output
