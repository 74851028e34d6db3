// What one typing attempt works on: its own state (counters, statistics,
// measures, limits, the kind and the lesson it is at), the session of the
// typist it is for, and the parts of the program it reads (the platform,
// the colours, the keyboard, the options, the lesson text). The course
// keeps one AttemptState for the whole run, so the last attempt can be
// analysed again from the menu.
#pragma once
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

// The typist logged in, as the course program holds them between
// commands. An attempt reads these and writes back what it changes.
struct TypistSession {
  std::string dataDir = ".\\";  // relative, always ends in "\"
  char typistLetter = 'A';        // the slot, a capital
  std::string typistName;         // CP852, the record's name line
  // Whose record the results go into: the name line and start line as
  // read at login (the menu reads the record again before every command,
  // so typistName follows whoever holds the slot now).
  std::string loginName;
  std::string loginStartDate;
  // The course-end estimate computed at login (month 1..12; 0 none
  // possible; 13 done or nearly done; the year modulo 100).
  uint16_t estimateMonth = 0;
  uint16_t estimateYear = 0;
  // The record's recommended lesson as the menu last showed it (0: none);
  // the results of an attempt store a new one.
  int recommendedLesson = 0;
  bool analysisAvailable = false;  // the last attempt can be shown again
};

struct AttemptState {
  explicit AttemptState(TypistSession& t) : typist(t) {}

  // Who types: the course program's, read and written in place.
  TypistSession& typist;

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

  // What this attempt is at, as RunAttempt was given it; the menu's own
  // letter and lesson move on, the analyses of the last attempt stay.
  char lessonKind = 0;              // 'D', 'O', 'S' or 'T'
  course_data::LessonState lesson;  // lessonNo, lastLine, lessonTitle
  int firstLine = 1;
  int currentLine = 1;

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
  std::string ownTextPath;  // 'T': the chosen text file
};

// Where LoadLessonText and LoadLessonTitle take an own text or the
// weak-spot lesson from.
inline course_data::OwnLessonFiles OwnFilesOf(const AttemptState& s, const AttemptEnv& env) {
  return {env.ownTextPath, env.textDir, s.typist.dataDir, s.typist.typistLetter};
}

}  // namespace attempt
