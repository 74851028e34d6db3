// The menu command 'O': a lesson number typed into the menu, or the paged
// chooser of the lessons reached, three columns of twenty.
#pragma once
#include <cstdint>

#include "course_data/exercises.h"
#include "platform/platform.h"

namespace own_texts {

// What the chooser needs of the course and the typist.
struct LessonChoice {
  const course_data::ExerciseLibrary& library;  // lessonCount, the index with the titles
  int recommendedLesson = 0;                    // blinks; 0: none
};

// The chooser's state; pageStart is 1 or 60, barIndex 0..59 (0 is the
// way back to the menu).
struct LessonPage {
  int pageStart = 1;
  int pageCount = 1;
  int lastIndex = 0;
  int barIndex = 0;
};

// Draws the page of pageStart: help line, page box, columns, titles; sets
// lastIndex to the last lesson shown (a lesson number).
void DrawLessonPage(platform::Platform& p, const LessonChoice& choice, int lessonNo, LessonPage& page);

// The paged chooser. lessonNo is the number of lessons passed; on Enter
// over a lesson it becomes that lesson and the result is true.
bool ChooseLesson(platform::Platform& p, const LessonChoice& choice, uint8_t& lessonNo);

// The command 'O': the field at (47,7) of the menu, with the chooser for
// "*" or nothing. Sets commandDone and lessonNo when a lesson was chosen.
void RepeatLessonCommand(platform::Platform& p, const LessonChoice& choice, uint8_t& lessonNo, bool& commandDone);

// The page keys have a second key: GNOME Terminal keeps Ctrl+PgUp and
// Ctrl+PgDn for its tabs.
inline constexpr uint8_t kNextPageKey = '+';
inline constexpr uint8_t kPreviousPageKey = '-';

}  // namespace own_texts
