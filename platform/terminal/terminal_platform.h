// The Platform on a real terminal: draws frames, decodes keys, blocks in
// poll() for every wait. The terminal's mode (raw, alternate screen) and
// the signal handlers belong to RunInTerminal; this class only reads the
// signal numbers they write into a pipe.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/key_decoder.h"

namespace platform::terminal {

// COLORTERM=truecolor or 24bit: 24-bit colour; anything else: 256.
ColourMode ColourModeFor(const char* colorterm);

// The rows of a screen as UTF-8 text, up to the last row that is not
// blank, trailing blanks cut, each row ended by '\n'.
std::string ScreenAsText(const TextScreen& screen, const VideoAdapter& video);

class TerminalPlatform : public Platform {
 public:
  // A lone ESC is the Esc key once this long passes without another byte.
  static constexpr int kEscTimeoutMs = 30;
  // The terminal bell rings at most this often (Sound has no tone here).
  static constexpr int kBellGapMs = 300;

  // inFd/outFd: the terminal, already in raw mode. signalFd: the read end
  // of the signal pipe (-1: none); SIGINT, SIGTERM and SIGHUP read from it
  // end the program at the next wait with ProgramExit{128 + signal}.
  TerminalPlatform(int inFd, int outFd, ColourMode mode, int signalFd = -1);

  bool KeyPressed() override;
  uint8_t ReadKey() override;
  bool WaitForKey(int timeoutMs) override;
  TimeOfDay Time() override;
  Date Today() override;
  void Delay(int ms) override;
  void Sound(int hz) override;
  void NoSound() override {}
  void Flush() override;

  // Called on SIGCONT before the screen is drawn again (to put the
  // terminal back into raw mode after a stop).
  void SetResumeHook(std::function<void()> hook) { resume_ = std::move(hook); }
  // The next Flush draws everything.
  void Invalidate() { shown_.reset(); }

 private:
  // Waits until a key is queued or the deadline (monotonic ms; negative:
  // none) passes.
  void WaitUntil(int64_t deadlineMs, bool stopAtKey);
  void ReadInput();
  // Returns whether the terminal must be drawn again.
  bool HandleSignals();
  void QuerySize();
  void Ring();
  void Write(std::string_view bytes);

  int in_, out_, signals_;
  ColourMode mode_;
  KeyDecoder decoder_;
  std::string keys_;  // decoded, not yet read
  size_t keysRead_ = 0;
  int64_t lastInputMs_ = 0;
  int64_t lastBellMs_ = -kBellGapMs;
  int bellsSeen_ = 0;
  int cols_ = kScreenCols, rows_ = kScreenRows;
  bool noticeShown_ = false;
  std::optional<TermFrame> shown_;
  std::function<void()> resume_;
};

}  // namespace platform::terminal
