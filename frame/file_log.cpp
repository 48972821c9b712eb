/*
 * Appends one timestamped, tab-separated line to a log file below the web root, using the frame's
 * clock and the default charset. A failure to open or flush the file becomes a script error for
 * the caller.
 */
#include "frame/file_log.h"

#include <fstream>

#include "frame/frame.h"
#include "host/encoding.h"
#include "host/runtime.h"

namespace vaxor::frame {

void appendFileLog(Frame& frame, std::u16string_view info, int32_t eventId) {
  std::filesystem::path file = frame.server().mapInside(u"/manage/log.txt", LinkUse::Whole);
  // Binary append mode writes the "\r\n" exactly as given and adds to the end of any existing
  // file.
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out) {
    throw ScriptError(err::PathNotFound,
                      u"Path not found: " + fromUtf8(file.string()) + u" cannot be opened");
  }
  Date now = frame.now();
  char stamp[32];
  // Zero padding gives a stamp of fixed width, 19 characters for a four-digit year.
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", rt::Year(now),
                rt::Month(now), rt::Day(now), rt::Hour(now), rt::Minute(now), rt::Second(now));
  std::u16string line = fromUtf8(stamp) + u"\t" + rt::CStr(Variant(eventId)) + u"\t" +
                        std::u16string(info) + u"\r\n";
  out << encodeText(line, kDefaultCharset);
  if (!out.flush()) throw ScriptError(err::PermissionDenied);
}

}  // namespace vaxor::frame
