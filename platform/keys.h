// The codes the keys read as: the control codes of the plain keys and the
// PC's scan codes of the extended keys (a key read as 0, then one of
// these). The terminal's key decoder produces them, the screens compare.
#pragma once
#include <cstdint>

namespace platform {

// Where a waiting key came from. Discarding the keys typed ahead means
// the keys pressed while the program was busy (a pause, a notice, a disk
// operation); a key that came in one burst of input with the key just
// taken (SSH, a paste, a fast typist) is a typed key and stays.
struct KeyOrigin {
  uint64_t burst = 0;  // keys of one burst share it; 0: a key of its own
  bool scan = false;   // the scan code after an extended key's 0
};

// Whether a waiting key came in the same burst as the key just taken.
constexpr bool SameBurst(const KeyOrigin& taken, const KeyOrigin& waiting) {
  return waiting.burst != 0 && waiting.burst == taken.burst;
}

}  // namespace platform

namespace platform::key {
constexpr uint8_t kBackspace = 8, kCtrlK = 11, kEnter = 13, kCtrlN = 14, kCtrlR = 18, kCtrlT = 20, kCtrlY = 25,
                  kCtrlZ = 26, kEsc = 27;
// Never a character: every key wait takes it as the request to end the
// program.
constexpr uint8_t kCtrlBackspace = 127;
}  // namespace platform::key

namespace platform::scan {
constexpr uint8_t kShiftTab = 15, kF1 = 59, kF10 = 68, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75,
                  kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83, kCtrlPgDn = 118,
                  kF11 = 133, kF12 = 134, kCtrlPgUp = 132;
// No PC key: a typed £, which code page 852 lacks (a UK keyboard's
// Shift+3). The layout translator turns it into a key or drops it.
constexpr uint8_t kPound = 0xFE;
}  // namespace platform::scan
