// What one typing attempt works on: its own state (counters, statistics,
// measures, limits, the lesson and the typist it is for) and the parts of
// the program it reads (the platform, the colours, the keyboard, the
// lesson text). The course keeps one AttemptState for the whole run, so
// the last attempt can be analysed again from the menu.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "course_data/attempt_stats.h"
#include "course_data/char_table.h"
#include "course_data/configuration.h"
#include "course_data/confusions.h"
#include "course_data/exercise_progress.h"
#include "course_data/exercises.h"
#include "course_data/lesson_buffer.h"
#include "platform/platform.h"
#include "screen_kit/colours.h"

namespace attempt {

inline constexpr int kMaxWeakSpots = 255;

struct AttemptState {
  course_data::AttemptCounters counters;
  course_data::CharStats charStats{};
  course_data::CharConfusions confusions;  // the keys hit instead, this run
  course_data::AttemptMeasures measures;
  bool forceVariation = false;  // ComputeMeasures: the variation now, not on every 17th ms

  course_data::LessonLimitValues limits;
  // Only the errors-left gauge reads it; held at 255 at most.
  uint8_t allowedErrors = 0;
  int32_t timeLimitS = 0;
  int32_t paceSpeed = 0;  // keystrokes per minute needed from now on

  // Groups of three characters to practise; weakSpotCount is its size.
  std::vector<std::string> weakSpots;

  char lessonKind = 0;              // 'D', 'O', 'S' or 'T'
  course_data::LessonState lesson;  // lessonNo, lastLine, lessonTitle
  int firstLine = 1;
  int currentLine = 1;
  std::string ownTextPath;  // 'T': the chosen text file

  char typistLetter = 'A';
  std::string typistName;  // CP852, the record's name line
  // Whose record the results go into: the name line and start line as
  // read at login (the menu reads the record again before every command,
  // so typistName follows whoever holds the slot now).
  std::string loginName;
  std::string loginStartDate;
  std::string dataDir = ".\\";
  // Shown by the verdict: the course-end estimate (month 1..12, 0 none,
  // 13 done) and the recommendation the record holds now.
  uint16_t estimateMonth = 0;
  uint16_t estimateYear = 0;
  int recommendedLesson = 0;

  bool soundOn = false;
  bool joinLines = false;
  bool hybridLineEnd = false;

  bool analysisAvailable = false;  // the last attempt can be shown again
  // The record is gone or somebody else's now: the typist must log in again.
  bool recordLost = false;
  // The leftovers file could not be used (set by ReadLeftovers).
  bool leftoversDiscarded = false;
  bool metronomeSounding = false;  // the speaker is on for a tick
};

// What an attempt reads from the rest of the program.
struct AttemptEnv {
  platform::Platform& platform;
  const kit::ScreenColours& colours;
  const course_data::KeyboardDefinition& keyboard;
  course_data::LessonLines lessonLines;
  const course_data::ExerciseLibrary& exercises;
  std::string textDir;  // own texts, ending in "\"
  // The difficulty the limits are taken from.
  const course_data::Configuration& configuration;
  // Where loading a lesson shows its progress.
  course_data::ExerciseProgress& progress;
};

// Where LoadLessonText and LoadLessonTitle take an own text or the
// weak-spot lesson from.
inline course_data::OwnLessonFiles OwnFilesOf(const AttemptState& s, const AttemptEnv& env) {
  return {s.ownTextPath, env.textDir, s.dataDir, s.typistLetter};
}

}  // namespace attempt
