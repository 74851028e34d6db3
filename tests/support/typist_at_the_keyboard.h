// A headless platform for runs of the whole program: when it waits for a
// key and none is left, onIdle looks at the screen and types what a
// typist would.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "tests/support/recording_platform.h"

class TypistAtTheKeyboard : public RecordingPlatform {
 public:
  std::function<void()> onIdle;
  bool WaitForKey(int timeoutMs) override {
    Feed();
    return RecordingPlatform::WaitForKey(timeoutMs);
  }
  uint8_t ReadKey() override {
    Feed();
    return RecordingPlatform::ReadKey();
  }

 private:
  void Feed() {
    if (KeysLeft() == 0 && onIdle && !feeding_) {
      feeding_ = true;
      onIdle();
      feeding_ = false;
    }
  }
  bool feeding_ = false;
};

// The screens a typist leaves with a space on the way through the course:
// the start-up screens, the main screen's chart, the hall of fame, the end.
inline bool LeftWithSpace(const std::string& screen) {
  for (const char* text : {"HALL OF FAME", "Vaše dosavadní skóre", "termynated", "barvitko", "nejlepší písař",
                           "Vážení uživatelé", "SYSTÉMOVÉ POŽADAVKY", "% chyb"})
    if (Contains(screen, text)) return true;
  return false;
}
