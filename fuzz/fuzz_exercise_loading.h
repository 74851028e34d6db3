// Loading every lesson of a course in each way the menu can ask for it,
// into a buffer of exactly the lesson buffer's size.
#pragma once
#include <memory>

#include "course_data/exercise_progress.h"
#include "course_data/exercises.h"
#include "course_data/lesson_buffer.h"
#include "fuzz/fuzz_input.h"

namespace fuzz {

inline void LoadEveryLesson() {
  static course_data::SilentProgress quiet;
  static const std::unique_ptr<uint8_t[]> block(new uint8_t[course_data::LessonLines::kBytes]);
  course_data::ExerciseLibrary library;
  Read([&] { course_data::LoadExerciseIndex(quiet, library, ".\\"); });
  if (library.lessonCount == 0) return;
  Read([&] { (void)course_data::LessonLineCounts(library); });
  const course_data::OwnLessonFiles own;
  for (int n = 0; n <= library.lessonCount; ++n) {
    Read([&] { (void)course_data::LoadLessonTitle(library, 'X', n, own); });
    course_data::LessonState lesson;
    lesson.lessonNo = static_cast<uint8_t>(n);
    Read([&] {
      course_data::LoadLessonText(quiet, library, n < library.lessonCount ? 'D' : 'O', lesson,
                                  course_data::LessonLines(block.get()), own);
    });
  }
}

}  // namespace fuzz
