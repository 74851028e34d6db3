// The standings of the stables the stables file lists: for each stable
// whose directory can be entered its typists, the lessons per typist and
// the points per lesson, best first. Pure computation: the comparison
// screen (menu 'P') and the class report show it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "course_data/exercise_progress.h"

namespace rules {

inline constexpr int kMaxStables = 20;

struct StableStanding {
  std::string name;  // the own stable's blanks are 0xFF, shown as blanks
  bool own = false;
  int64_t typists = 0;
  int64_t lessonsPerTypist = 0;
  int64_t pointsPerLesson = 0;
};

struct StablesComparison {
  std::vector<StableStanding> stables;  // best first; ties in file order
  // The lines of the stables whose directory could not be entered.
  std::vector<std::string> unreachable;
  // The lines of the stables whose course cannot be read (no exercise
  // file yet, a damaged course or index): listed, never ranked.
  std::vector<std::string> unreadable;
};

// Reads the stables file in the current directory and visits each stable's
// directory, taken relative to it; builds a stable's exercise index where
// neither the stable nor the current directory has one. dataDirFull is the
// full path of the typist's own data directory; progress shows the build of
// an index. The current directory is the same afterwards.
StablesComparison CompareStables(course_data::ExerciseProgress& progress, std::string_view dataDirFull);

}  // namespace rules
