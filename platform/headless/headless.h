// The test back end: scripted keys on a virtual clock, an inspectable
// screen, recorded speaker calls. Nothing here waits for real time but
// the work done ahead (platform/look_ahead.h): while the virtual clock
// moves on by d ms, as a person would take that long, the look-ahead gets
// up to d ms of real time to finish, so a run's files are the same every
// time after each key.
#pragma once
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"
#include "platform/platform.h"

namespace platform {

// The program asked for a key after the script ran out.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("key script exhausted") {}
};

struct SoundEvent {
  int64_t atMs;
  int hz;  // 0: speaker off
};

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(TimeOfDay start = {9, 0, 0, 0}, Date date = {2026, 12, 31, 4});

  // Script. PressAt: a key pressed at an absolute virtual time (ms since
  // start). Press/Type/Extended: a key pressed afterMs after the program
  // read the previous key (as a person reacts to what the screen shows);
  // keys pressed at the same moment count as typed ahead. Extended keys are
  // 0 then the scan code, pressed together. Burst: keys that reach the
  // program in one read, afterMs after the previous key was read (a paste,
  // SSH); a 0 in them is an extended key's lead, the next byte its scan.
  HeadlessPlatform& PressAt(int64_t atMs, uint8_t code);
  HeadlessPlatform& Press(uint8_t code, int64_t afterMs = 100);
  HeadlessPlatform& Type(std::string_view cp852Keys, int64_t gapMs = 100);
  HeadlessPlatform& Extended(uint8_t scanCode, int64_t afterMs = 100);
  HeadlessPlatform& Burst(std::string_view cp852Keys, int64_t afterMs = 100);
  size_t KeysLeft() const { return keys_.size(); }

  int64_t NowMs() const { return nowMs_; }
  void AdvanceMs(int64_t ms) { nowMs_ += ms; }

  // Screen as UTF-8 text (the glyphs the adapter's fonts show).
  std::string RowText(int row) const;  // 80 characters
  std::string ScreenText() const;      // 25 rows joined by '\n'
  // Text from (col,row) of length n, UTF-8.
  std::string TextAt(int col, int row, int length) const;
  uint8_t AttrAt(int col, int row) const { return screen.ReadCell(col, row).attr; }

  std::vector<SoundEvent> sounds;
  int64_t diskFree = 1 << 30;

  bool KeyPressed() override;
  uint8_t ReadKey() override;
  void DropKeys() override;
  bool WaitForKey(int timeoutMs) override;
  TimeOfDay Time() override;
  Date Today() override { return date_; }
  void Delay(int ms) override;
  void Sound(int hz) override;
  void NoSound() override;
  int64_t DiskFree() override { return diskFree; }

 private:
  struct Key {
    int64_t atMs;
    int64_t afterMs;
    bool relative;  // atMs is fixed once the key reaches the queue's front
    uint8_t code;
    KeyOrigin origin{};
    bool withPrevious = false;  // pressed at the same moment as the key before it
    bool translated = false;  // code is what the keyboard layout made of the key
  };
  void Push(std::string_view codes, int64_t afterMs);
  void Pass(int64_t ms);  // the virtual clock moves on
  Key* Front();
  void PopFront(bool taken);  // taken: read by the program, not dropped
  KeyOrigin taken_{};
  uint64_t bursts_ = 0;
  std::deque<Key> keys_;
  int64_t lastReadMs_ = 0;
  int64_t nowMs_ = 0;
  int32_t startMs_;
  Date date_;
};

// Runs a whole program on the headless back end: ProgramExit gives its
// exit code, a RunError its number (with the report kept).
struct HeadlessRun {
  int exitCode = -1;
  bool scriptExhausted = false;
  std::string runErrorReport;
  std::string exitReason;  // the lines an end leaves on the terminal (UTF-8)
};
template <typename Program>
HeadlessRun RunHeadless(HeadlessPlatform& p, Program&& program);

}  // namespace platform

#include "platform/headless/run_headless.inl"
