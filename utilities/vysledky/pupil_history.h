// What a typist's history file says for the teacher: the weakest
// characters, the progress day by day, and the class's confusions.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "course_data/typist_history.h"

namespace vysledky {

inline constexpr int kWeakestShown = 5;

struct DayProgress {
  std::string date;  // "2026-12-31"
  int attempts = 0;
  double speed = 0;     // mean of the day's attempts
  double errorPct = 0;
};

struct PupilHistory {
  bool present = false;  // a history was read
  std::string note;      // UTF-8: why a file there was left out
  std::vector<course_data::CharWeakness> weakest;  // over the last attempts, weakest first
  std::vector<DayProgress> days;                   // oldest first
};

// The history of slot in dataDir ("" or ".\DIR\"); none without a file.
PupilHistory ReadPupilHistory(std::string_view dataDir, char slot);

// A character as a teacher reads it: the space as "mezera".
std::string CharName(uint8_t code);
// "f (místo j 3×)" or "f".
std::string WeaknessText(const course_data::CharWeakness& w);

struct ConfusedPair {
  uint8_t wanted = 0;
  uint8_t typed = 0;
  int64_t count = 0;
  int pupils = 0;  // how many typists made it
};
// The confusions of all the histories summed, most frequent first.
std::vector<ConfusedPair> ClassConfusions(const std::vector<const PupilHistory*>& histories);

}  // namespace vysledky
