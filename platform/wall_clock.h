// The machine's calendar and clock, and waiting on them, for the programs
// that have no Platform (the line programs); tutor asks its Platform,
// whose test back end keeps a clock of its own.
#pragma once
#include <cstdint>

namespace platform {

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0, ms = 0;
  // Milliseconds since midnight as a signed 32-bit value.
  int32_t TotalMs() const { return hour * 3600000 + minute * 60000 + second * 1000 + ms; }
};

struct Date {
  int year = 2000, month = 1, day = 1;
  int dayOfWeek = 6;  // 0 = Sunday
};

// Date and time of one reading of the clock, in the local time zone (two
// readings could straddle midnight).
struct LocalMoment {
  Date date;
  TimeOfDay time;
};
LocalMoment LocalNow();

// Waits ms milliseconds (a signal may end the wait sooner).
void SleepMs(int ms);

}  // namespace platform
