// The result screens of an attempt: the overview of every taught character
// and the detailed analysis of one character, with the finger statistics.
// Shown right after an attempt and again from the menu; both callers hand
// over the attempt's kept values in one ResultsInput.
#pragma once
#include <cstdint>
#include <string>

#include "course_data/attempt_stats.h"
#include "course_data/char_table.h"
#include "course_data/confusions.h"
#include "evaluation/finger_stats.h"
#include "platform/platform.h"

namespace evaluation {

// One finished attempt as the driver left it, and where its typist's
// record lies.
struct ResultsInput {
  const course_data::CharTable& charTable;
  const course_data::CharStats& charStats;
  // The keys hit instead of each character (none when not given).
  const course_data::CharConfusions* confusions = nullptr;
  int32_t attemptKeystrokes = 0;
  course_data::AttemptMeasures measures;
  course_data::LessonLimitValues limits;
  int lessonNo = 0;      // the lesson typed
  char lessonKind = 'D';  // the menu letter of the attempt
  // The lesson that the record's name line recommends now (0: none).
  int storedRecommendation = 0;
  // Set by the driver right after an attempt; the menu's repeat of the
  // analysis leaves it clear, so that it never writes the record.
  bool openedAfterAttempt = false;
  std::string recordPath;  // DOS path of the typist record
};

// What the screens leave behind.
struct ResultsState {
  FingerStats fingers;     // of the attempt shown last
  int weakestLesson = 0;   // 0: no lesson had a weak character
  // The record's name line now recommends weakestLesson (set at most once
  // per ShowResults).
  bool recommendationStored = false;
};

// The result loop: the overview, a character's details on its key, the
// overview again on Space, back on Enter or Esc; Ctrl+Backspace ends the
// program. After an attempt the recommendation is stored in the record
// when it changed.
void ShowResults(platform::Platform& p, const ResultsInput& in, ResultsState& state);

}  // namespace evaluation
