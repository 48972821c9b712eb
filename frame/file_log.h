#pragma once
// The append-only file log "/manage/log.txt" below the web root.

#include <cstdint>
#include <string_view>

namespace vaxor::frame {

class Frame;

// Appends "date time<TAB>eventId<TAB>info" in the default code page. No failure handler: a
// missing folder or a refused write fails the call.
void appendFileLog(Frame& frame, std::u16string_view info, int32_t eventId);

}  // namespace vaxor::frame
