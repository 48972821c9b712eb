/*
 * Keeps every reported entry in memory and, when enabled, also sends it to syslog at a priority
 * chosen by its type.
 */
#include "host/page/event_log.h"

#include <syslog.h>

#include "host/encoding.h"

namespace vaxor {

void CapturingEventLog::report(EventType type, std::u16string_view text) {
  entries_.push_back({type, std::u16string(text)});
  if (!toSyslog_) return;
  int priority = type == EventType::Error ? LOG_ERR
                 : type == EventType::Warning ? LOG_WARNING
                                              : LOG_INFO;
  openlog("vaxor", LOG_PID, LOG_USER);
  syslog(priority, "%s", toUtf8(text).c_str());
}

}  // namespace vaxor
