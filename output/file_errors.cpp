/*
 * Maps the errno of a failed file call to the ScriptError the publishers report; several errno
 * values share one error.
 */
#include "output/file_errors.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "host/encoding.h"
#include "host/script_error.h"

namespace vaxor::output {

void throwFileError(int error, const std::filesystem::path& path) {
  constexpr int32_t kDiskFull = 61;
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      throw ScriptError(err::PathNotFound);
    case EEXIST:
      throw ScriptError(err::FileAlreadyExists);
    case EACCES:
    case EPERM:
    case EROFS:
      throw ScriptError(err::PermissionDenied);
    case ENOSPC:
    case EDQUOT:
      throw ScriptError(kDiskFull, u"Disk full");
    default:
      // Any other errno keeps the path and the system's own description in the message.
      throw ScriptError(err::HostFailure, fromUtf8(path.string() + ": " + std::strerror(error)));
  }
}

}  // namespace vaxor::output
