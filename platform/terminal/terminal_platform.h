// The Platform on a real terminal: draws frames, decodes keys, blocks in
// poll() for every wait. The terminal's mode (raw, alternate screen) and
// the signal handlers belong to RunInTerminal; this class only reads the
// signal numbers they write into a pipe.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/sound/sound_choice.h"
#include "platform/sound/tone_player.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/key_decoder.h"

namespace platform::terminal {

// The rows of a screen as UTF-8 text, up to the last row that is not
// blank, trailing blanks cut, each row ended by '\n'.
std::string ScreenAsText(const TextScreen& screen, const VideoAdapter& video);

class TerminalPlatform : public Platform {
 public:
  // A lone ESC is the Esc key once this long passes without another byte.
  static constexpr int kEscTimeoutMs = 30;
  // The terminal bell rings at most this often, where it stands in for
  // the tones.
  static constexpr int kBellGapMs = 300;
  // During pauses a frame is composed at most this often (30 a second);
  // before a wait for a key it goes out at once.
  static constexpr int64_t kFrameGapUs = (1'000'000 + 29) / 30;
  static constexpr int kFrameGapMs = static_cast<int>((kFrameGapUs + 999) / 1000);
  // Reads of input this close to the one before belong to its burst: keys
  // that came together, as a person cannot type them.
  static constexpr int kBurstGapMs = 5;

  // inFd/outFd: the terminal, already in raw mode. signalFd: the read end
  // of the signal pipe (-1: none); a signal read from it other than
  // SIGWINCH and SIGCONT ends the program with ProgramExit{128 + signal}
  // and a line naming it.
  TerminalPlatform(int inFd, int outFd, ColourMode mode, int signalFd = -1);

  bool KeyPressed() override;
  uint8_t ReadKey() override;
  void DropKeys() override;
  bool WaitForKey(int timeoutMs) override;
  TimeOfDay Time() override;
  Date Today() override;
  void Delay(int ms) override;
  void Sound(int hz) override;
  void NoSound() override;
  void PrepareSound() override;
  // How tones are to be played; read by PrepareSound.
  void SetSoundOptions(const sound::SoundOptions& options) { soundOptions_ = options; }
  void Flush() override;
  void FlushLater() override;
  // The window's size as last read; every mode this back end draws in is colour.
  DisplayCaps Display() override { return {term_.cols, term_.rows, true}; }

  // The next frame draws everything.
  void Invalidate() { term_.Forget(); }
  // Whether erasing fills with the current background (terminfo's bce);
  // without it blanks are written instead.
  void SetErasesInColour(bool yes) {
    term_.erasesInColour = yes;
    term_.Forget();
  }
  // How the terminal's palette is loaded in Ansi16 (the caller gives the
  // terminal's own back on the way out: PaletteReset).
  void SetPaletteLoad(PaletteLoad load) {
    palette_ = load;
    term_.Forget();
  }

 private:
  // Waits until a key is queued or the deadline (monotonic ms; negative:
  // none) passes; time spent behind the too-small notice does not count.
  void WaitUntil(int64_t deadlineMs, bool stopAtKey);
  // drop: keys typed now are read and thrown away. readable: a poll has
  // just found input.
  void ReadInput(bool drop = false, bool readable = false);
  // A lone ESC that nothing followed for kEscTimeoutMs is the Esc key.
  void FlushLoneEsc(int64_t now);
  // readable: a poll found the signal pipe readable.
  void HandleSignals(bool readable = false);
  void QuerySize();
  bool TooSmall() const { return term_.cols < kScreenCols || term_.rows < kScreenRows; }
  // While the terminal is too small: shows the notice and waits, dropping
  // every key typed, until it is large enough. Returns the ms it held.
  int64_t HoldWhileTooSmall();
  void ShowNotice();
  // Composes and sends a frame if the screen or the adapter changed.
  void Draw();
  // Draw, unless the last frame went out less than kFrameGapUs ago; then
  // the frame is due at that time.
  void DrawWhenDue();
  void RingBells();
  void Ring();
  void Write(std::string_view bytes);

  int in_, out_, signals_;
  ColourMode mode_;
  PaletteLoad palette_ = PaletteLoad::None;
  KeyDecoder decoder_;
  // Decoded, not yet read; each with the burst of input it came in.
  struct QueuedKey {
    uint8_t code;
    KeyOrigin origin;
  };
  void Queue(std::string_view decoded);
  std::deque<QueuedKey> keys_;
  KeyOrigin taken_{};  // the key read last
  uint64_t burst_ = 0;
  bool afterLead_ = false;  // the next key queued is a scan code
  int64_t lastInputMs_ = 0;
  int64_t lastBellMs_ = -kBellGapMs;
  int bellsSeen_ = 0;
  sound::SoundOptions soundOptions_;
  bool soundPrepared_ = false;
  std::unique_ptr<sound::TonePlayer> tones_;  // null: the bell serves
  TermState term_;
  bool noticeShown_ = false;
  bool resized_ = false;  // a SIGWINCH or SIGCONT was taken
  // What the last frame was composed from.
  uint64_t drawnRevision_ = 0;
  VideoAdapter drawnVideo_;
  std::unique_ptr<TermFrame> composed_;  // the last frame, kept up to date cell by cell
  std::string frameBytes_;  // the last frame's bytes; its buffer serves the next
  int64_t lastFrameUs_ = -kFrameGapUs;
  bool frameDue_ = false;  // a change waits for the frame gap to pass
  int64_t holdUntilMs_ = -1;  // FlushLater: no Flush draws before this
};

}  // namespace platform::terminal
