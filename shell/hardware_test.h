// The hardware test at start-up: colour display, free disk space, the
// right to write in the current directory and the processor's speed, on
// an animated screen with a table of results.
#pragma once

#include "platform/platform.h"

namespace shell {

struct HardwareChecks {
  bool videoOk = true;
  bool diskSpaceOk = true;
  bool diskWriteOk = true;
  bool cpuOk = true;
  bool allOk = true;
};

inline constexpr int64_t kMinFreeBytes = 10000;
inline constexpr int kMaxLoopMs = 100;

// The display passes when it shows colour in at least 80x25 cells.
bool VideoPasses(const platform::Platform::DisplayCaps& display);
// Whether "$$$.$$$" can be created in the current directory; the file is
// gone again before this returns, and no wait lies between its creation
// and its removal, so a program ended at a wait never leaves it behind.
bool CanCreateFileHere();
// Milliseconds between two readings of the clock (across midnight too).
int ElapsedMs(const platform::TimeOfDay& from, const platform::TimeOfDay& to);

// Runs the checks on their screen and leaves the result on it.
HardwareChecks RunHardwareChecks(platform::Platform& p);

// The test: returns when the machine passed; otherwise, after a key, lists
// what is missing and ends the program with exit code 0.
void HardwareTest(platform::Platform& p);

}  // namespace shell
