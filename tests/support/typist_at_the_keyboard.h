// A headless platform for runs of the whole program: when it waits for a
// key and none is left, onIdle looks at the screen and types what a
// typist would.
#pragma once
#include <cstdint>
#include <functional>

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
