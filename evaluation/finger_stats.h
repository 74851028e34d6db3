// Per-finger statistics of one attempt, derived from the per-character
// statistics: keystrokes, time and errors for each of the eight fingers,
// their scores and the weakest finger.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "course_data/attempt_stats.h"
#include "course_data/char_table.h"

namespace evaluation {

inline constexpr int kFingerCount = 8;

// Finger 1..8 = left little, ring, middle, index, right index, middle,
// ring, little; finger f is bit 8 - f of CharInfo::fingers.
constexpr uint8_t FingerBit(int finger) { return static_cast<uint8_t>(0x80 >> (finger - 1)); }

struct FingerStat {
  int32_t fingerTimeMs = 0;
  int32_t fingerHits = 0;
  int16_t fingerErrors = 0;
};

struct FingerStats {
  std::array<FingerStat, kFingerCount + 1> finger{};  // index 1..8; 0 unused
  std::array<int32_t, kFingerCount + 1> fingerScore{};
  int weakestFinger = 1;
};

// Each character's hits, time and errors shared out over its fingers per
// keystroke: a capital typed with Shift gives each of its two fingers half.
// A finger that nothing used counts one hit in one millisecond, so it
// scores 60000 and is never weakest while another finger was used.
FingerStats ComputeFingerStats(const course_data::CharStats& charStats,
                               const course_data::CharTable& charTable);

// "levý malíček" ... "pravý malíček" (CP852).
std::string FingerSideWord(int finger);
std::string FingerName(int finger);

}  // namespace evaluation
