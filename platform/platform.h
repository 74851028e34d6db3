// The machine a program runs on: screen, adapter, keyboard, clock, speaker.
// The terminal back end and the headless test back end implement it.
#pragma once
#include <cstdint>

#include "platform/key_layout.h"
#include "platform/screen.h"
#include "platform/video.h"
#include "platform/wall_clock.h"

namespace platform {

class Platform {
 public:
  virtual ~Platform() = default;

  TextScreen screen;
  VideoAdapter video;

  // Keyboard: one byte per key; an extended key is 0, then its scan code.
  virtual bool KeyPressed() = 0;
  virtual uint8_t ReadKey() = 0;  // blocks until a key arrives
  // Waits until a key is waiting or timeoutMs pass (negative: no limit);
  // returns whether a key is waiting. Never spins.
  virtual bool WaitForKey(int timeoutMs) = 0;
  // Drops the keys typed while the program was busy. Keys that came in
  // one burst with the key just taken stay, in order; the scan code of an
  // extended key just taken goes (it is that key, not another).
  virtual void DropKeys() = 0;
  // The workstation's keyboard layout: each back end passes every key it
  // takes in through this translator, so every key reader gets the
  // course's Czech characters.
  void SetKeyLayout(KeyLayout layout) { keyTranslator_ = KeyTranslator(layout); }
  KeyLayout GetKeyLayout() const { return keyTranslator_.Layout(); }

  // Clock.
  virtual TimeOfDay Time() = 0;
  virtual Date Today() = 0;
  virtual void Delay(int ms) = 0;  // keys typed meanwhile stay buffered

  // Speaker.
  virtual void Sound(int hz) = 0;
  virtual void NoSound() = 0;
  // The program will sound: a back end with a real sound device opens it
  // now, so that the first tone is not held up by it.
  virtual void PrepareSound() {}

  // Video mode 3: adapter defaults and an empty screen.
  void SetTextMode3() {
    video.SetTextMode3();
    screen.Reset();
  }

  // Shows the screen now; back ends also do it before every wait.
  virtual void Flush() {}
  // Shows the screen once it has stood for a frame gap (at a Flush then,
  // or at the next wait): a screen replaced sooner, such as a progress
  // screen before a quick load, is never sent.
  virtual void FlushLater() {}
  // Free bytes on the drive of the current directory (the test back end
  // may pretend).
  virtual int64_t DiskFree();
  // What the display can show: its size in cells and whether in colour.
  struct DisplayCaps {
    int cols = kScreenCols, rows = kScreenRows;
    bool colour = true;
  };
  virtual DisplayCaps Display() { return {}; }

 protected:
  KeyTranslator keyTranslator_;
};

}  // namespace platform
