// Typing one line as decisions only: what each key does to the counters,
// the per-character statistics and the weak spots, and what the typing
// screen has to show for it. The engine's loop brings the keys and the
// times and draws the events that come out; nothing here waits, reads the
// clock or touches the screen, so every rule can be driven directly.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "attempt/attempt_state.h"
#include "course_data/char_table.h"
#include "course_data/configuration.h"

namespace attempt {

// The time of day in ms, as ReadClock gives it (it steps back at midnight).
using Millis = int32_t;

// The keystrokes a character costs by the table; a character the table
// gives none (a control code in an own text) costs one.
int KeystrokesOf(const course_data::CharTable& table, uint8_t ch);

// The speed limit as a divisor: never below 1.
int MinSpeed(const AttemptState& s);

// The attempt time so far in seconds.
double ElapsedSeconds(const AttemptState& s);

// The keystrokes per minute needed from now on to finish within
// timeLimitS, never below minSpeed x 1.03.
int32_t PaceSpeed(const AttemptState& s);
// The pace before anything is typed: minSpeed x 1.03.
int32_t PaceFloor(const AttemptState& s);

// How Ctrl+Backspace ended the program: as the first key at a position,
// or inside a correction (and at a line end), each with its own message.
enum class LineQuit : uint8_t { kInterrupted, kByUser };

// What the typing screen shows after a step, in the order given.
struct LineEvent {
  enum class Kind : uint8_t {
    kModelLine,       // the line to copy; the typed row cleared
    kPresent,         // ch at pos lit, its keys and fingers shown: its first key is awaited
    kEcho,            // key at pos as typed, WHT
    kWrong,           // key at pos marked in RED; the errors-left gauge
    kErrorSound,      // before every wait for Backspace, when the sound is on
    kAwaitBackspace,  // the Backspace key RED, the cursor after pos
    kBackspaced,      // the Backspace key DGR, pos blank
    kRetyped,         // key at pos marked, WHT when it is ch, else RED
    kCorrected,       // ch at pos marked in LRD, the Backspace key DGR
    kCompleted,       // ch at pos done: its keys unlit, the gauges
    kLineDone,
    kAborted,  // Esc: attemptAborted is set
    kQuit,     // Ctrl+Backspace: the program ends (quit says how)
  };
  Kind kind;
  int pos = 0;  // 1-based position in the line
  uint8_t ch = 0;
  uint8_t key = 0;
  // kCompleted.
  bool slow = false;  // typed below minSpeed without an error: ch again in DGR
  int32_t keystrokesLeft = 0;
  int minutesSpeed = 0;    // the minutes left go by the speed before this character
  double variation = 0;    // before the gauge's cap
  int32_t recentTimeMs = 0;  // the last five keystroke times summed
  // kQuit.
  LineQuit quit = LineQuit::kInterrupted;
};

// The events of one step; a step gives at most a few.
class LineEvents {
 public:
  static constexpr size_t kCapacity = 6;
  void Clear() { size_ = 0; }
  LineEvent& Add(LineEvent::Kind kind, int pos, uint8_t ch, uint8_t key);
  const LineEvent* begin() const { return events_.data(); }
  const LineEvent* end() const { return events_.data() + size_; }
  size_t size() const { return size_; }

 private:
  std::array<LineEvent, kCapacity> events_{};
  size_t size_ = 0;
};

// How the next key is to be read.
enum class KeyWait : uint8_t {
  kAhead,  // the first key at a position: keys typed ahead serve in order
  kFresh,  // a key during a correction: what was typed ahead is dropped first
  kNone,   // the line is over (typed, aborted or quit)
};

// One line of the attempt in s, from its start to its last character,
// with the sound and the joined lines as the configuration sets them.
class LineTyping {
 public:
  LineTyping(AttemptState& s, const course_data::CharTable& table, const course_data::Configuration& options);

  // Starts the lesson line text at time now: the line's counters and
  // recent times reset; with joined lines a space is appended.
  const LineEvents& Start(std::string_view text, Millis now);
  // A key read at time now.
  const LineEvents& Step(uint8_t key, Millis now);

  KeyWait Awaiting() const;
  // The line as typed: with the joined lines' space.
  const std::string& Text() const { return text_; }

 private:
  enum class Phase : uint8_t { kFirstKey, kBackspace, kRetype, kOver };
  // The character at the position; 0 past the end (an empty line).
  uint8_t Char() const;
  LineEvent& Add(LineEvent::Kind kind, uint8_t key = 0) { return events_.Add(kind, pos_, Char(), key); }
  void Present(Millis now);
  void AskForBackspace();
  void Complete(Millis now);
  const LineEvents& End(LineEvent::Kind kind, LineQuit quit = LineQuit::kInterrupted);

  AttemptState& s_;
  const course_data::CharTable& table_;
  const course_data::Configuration& options_;
  std::string text_;
  int pos_ = 1;
  Phase phase_ = Phase::kOver;
  bool erred_ = false;  // a wrong key came at this position
  Millis shownAt_ = 0;  // when this position was presented
  // The last per-keystroke times of the line, oldest first. 32 bits: a
  // pause of minutes must not wrap into a fast keystroke.
  std::array<int32_t, 5> recentTimes_{};
  LineEvents events_;
};

// What a key does where the line end is awaited.
enum class LineEndKey : uint8_t { kIgnored, kNextLine, kAbort, kQuit };
// Enter (or, with hybridLineEnd, the space) ends the line; Esc aborts,
// Ctrl+Backspace ends the program.
LineEndKey AtLineEnd(uint8_t key, bool hybridLineEnd);

}  // namespace attempt
