#pragma once
// The application event log. Entries go to syslog under the ident "vaxor"; the local host also
// keeps them so that callers and tests can read them back.

#include <string>
#include <string_view>
#include <vector>

namespace vaxor {

enum class EventType { Error = 1, Warning = 2, Information = 4 };

struct EventEntry {
  EventType type;
  std::u16string text;
};

class EventLog {
 public:
  virtual ~EventLog() = default;
  virtual void report(EventType type, std::u16string_view text) = 0;
};

// Writes to syslog and keeps a copy of every entry.
class CapturingEventLog : public EventLog {
 public:
  explicit CapturingEventLog(bool toSyslog = true) : toSyslog_(toSyslog) {}
  void report(EventType type, std::u16string_view text) override;
  const std::vector<EventEntry>& entries() const { return entries_; }

 private:
  bool toSyslog_;
  std::vector<EventEntry> entries_;
};

}  // namespace vaxor
