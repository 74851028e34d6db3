// The millisecond clock of the typing engine: the time of day.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace attempt {

// The time of day in milliseconds (negative differences across midnight).
int32_t ReadClock(platform::Platform& p);

// The DOS machine had to switch its timer chip into a finer mode for the
// millisecond clock and back at the end. The system clock here already
// has that resolution, so both are empty; they stay so that start-up and
// exit keep their order.
inline void StartClock() {}
inline void StopClock() {}

}  // namespace attempt
