// What one typing attempt leaves behind: the per-character statistics, the
// attempt counters, the three measures and the limits they were judged
// against. The typing engine fills them; the evaluation, the result screens
// and the leftovers file read them. Plain data, no behaviour.
#pragma once
#include <array>
#include <cstdint>

namespace course_data {

// One character code's share of an attempt (codes 32..255 are used).
struct CharStat {
  int16_t hits = 0;    // completed at its place in the text, once per position
  int32_t timeMs = 0;  // sum of the per-keystroke times of those completions
  int16_t errors = 0;  // positions of this character at which a wrong key came
};
using CharStats = std::array<CharStat, 256>;

// Zeroed at the start of an attempt, or restored from the leftovers file.
struct AttemptCounters {
  int32_t attemptKeystrokes = 0;  // character-table keystrokes of completed characters
  int32_t attemptErrors = 0;      // positions with a wrong key
  int32_t attemptTimeMs = 0;      // sum of the elapsed times of completed positions
  int32_t lineKeystrokes = 0;     // completed in the current line
  // Kept in 32 bits: a long own text of capitals passes 65535 keystrokes.
  int32_t typedKeystrokes = 0;    // completed in this run
  int32_t textKeystrokes = 0;     // of the text of this run
  bool attemptAborted = false;    // left with Esc
};

// The three numbers that judge an attempt.
struct AttemptMeasures {
  double errorPct = 0;       // errors per 100 keystrokes
  uint16_t speed = 0;        // keystrokes per minute, saturated at 65535
  double variation = 0;      // variation coefficient as a fraction, 0..1
  int16_t variationChars = 0;
};

// The limits of one lesson.
struct LessonLimitValues {
  double maxErrorPct = 0;   // per cent; the error percentage must stay below it
  int16_t minSpeed = 0;     // keystrokes per minute; the speed must exceed it
  double maxVariation = 0;  // a fraction; the variation must not exceed it
};

}  // namespace course_data
