/*
 * SystemClock converts the current Unix time, in seconds, to a Date.
 */
#include "host/page/clock.h"

#include <ctime>

#include "host/runtime.h"

namespace vaxor {

Date SystemClock::now() const { return rt::fromUnixTime(std::time(nullptr)); }

}  // namespace vaxor
