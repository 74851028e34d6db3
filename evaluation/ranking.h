// The ranking panel "POŘADÍ PO LEKCI" of the verdict screen: the typists of
// the data directory who have come as far as the current typist, scored
// over the lessons the current typist has passed.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace evaluation {

struct RankingEntry {
  std::string name;  // at most 9 characters, trailing blanks removed
  char slot = 'A';
  int64_t points = 0;  // summed in 64 bits: many good lessons pass 65535
};

struct LessonRanking {
  int lessonsCompared = 0;  // the current typist's lessons passed
  std::vector<RankingEntry> entries;  // best first; equal points in slot order
};

// Reads the records of slots A to T in dataDir. The current typist's record
// must be readable (RunError otherwise); another record that cannot be
// read is left out.
LessonRanking RankLesson(std::string_view dataDir, char typistLetter);

// Fills the panel (columns 56-76, rows 12-23) of the frame that the verdict
// screen drew: the first ten participants, the current typist in white.
void ShowLessonRanking(platform::Platform& p, std::string_view dataDir, char typistLetter);

// The best typist shown at start-up: the highest average points per lesson
// found so far.
struct BestTypist {
  std::string name = "????????";  // at most 9 characters
  int64_t score = 0;
};

// Examines slots A to T of the current directory: a typist whose average
// (bonus and points over the complete lessons, truncated) is strictly above
// best.score takes the place, so the first of equal averages keeps it.
void FindBestTypist(BestTypist& best);

}  // namespace evaluation
