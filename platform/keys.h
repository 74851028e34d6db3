// The PC's scan codes of the extended keys (a key read as 0, then one of
// these): the terminal's key decoder produces them, the screens compare.
#pragma once
#include <cstdint>

namespace platform::scan {
constexpr uint8_t kShiftTab = 15, kF1 = 59, kF10 = 68, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75,
                  kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83, kCtrlPgDn = 118,
                  kF11 = 133, kF12 = 134, kCtrlPgUp = 132;
}  // namespace platform::scan
