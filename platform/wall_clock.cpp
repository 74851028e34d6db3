#include "platform/wall_clock.h"

#include <time.h>

#include <optional>

namespace platform {

LocalMoment LocalNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // A keystroke reads the clock several times within one second: the
  // local date and time of a second are worked out once.
  thread_local std::optional<time_t> second;
  thread_local tm local{};
  if (second != ts.tv_sec) {
    localtime_r(&ts.tv_sec, &local);
    second = ts.tv_sec;
  }
  return LocalMoment{Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_wday},
                     TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ts.tv_nsec / 1000000)}};
}

void SleepMs(int ms) {
  if (ms <= 0) return;
  const timespec pause{ms / 1000, (ms % 1000) * 1'000'000L};
  nanosleep(&pause, nullptr);
}

}  // namespace platform
