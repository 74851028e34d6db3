// The lessons typed from files of the class directory rather than the
// course: the weak-spot lesson ('S', with the record it takes its lesson
// number from) and an own text's title ('T'; its text comes decoded from
// the own-text check, fuzzed in fuzz_own_text).
#include <memory>

#include "course_data/exercise_progress.h"
#include "course_data/exercises.h"
#include "course_data/lesson_buffer.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  static course_data::SilentProgress quiet;
  static const std::unique_ptr<uint8_t[]> block(new uint8_t[course_data::LessonLines::kBytes]);
  const std::string_view bytes = fuzz::AsBytes(data, size);
  fuzz::WriteFile("vlastni.txt", bytes);
  fuzz::WriteFile("Pisar_As.VX2", bytes);
  fuzz::WriteFile("Pisar_A.VX2", bytes);
  const course_data::ExerciseLibrary library;
  course_data::OwnLessonFiles own;
  own.ownTextPath = ".\\vlastni.txt";
  own.textDir = ".\\";
  own.dataDir = ".\\";
  for (const char kind : {'T', 'S'}) {
    course_data::LessonState lesson;
    fuzz::Read([&] {
      lesson.lessonTitle = course_data::LoadLessonTitle(library, kind, 0, own);
      course_data::LoadLessonText(quiet, library, kind, lesson, course_data::LessonLines(block.get()), own);
    });
    const course_data::LessonLines lines(block.get());
    for (int n = 1; n <= lesson.lastLine; ++n)
      if (lines.Line(n).size() > course_data::LessonLines::kMaxLineLength) __builtin_trap();
  }
  return 0;
}
