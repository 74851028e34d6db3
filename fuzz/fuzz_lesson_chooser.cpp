// The menu command 'O' over a course read from the input: the lesson
// number field and the paged chooser, driven by keys from the input.
// The first bytes give the lessons passed, the recommended lesson and how
// many keys follow; the rest is the exercise file, indexed as tutor does.
#include <memory>

#include "course_data/exercise_progress.h"
#include "course_data/exercises.h"
#include "fuzz/fuzz_input.h"
#include "own_texts/lesson_chooser.h"
#include "platform/errors.h"
#include "platform/headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::ClearScratchDirectory();
  if (size < 3) return 0;
  const uint8_t passed = data[0];
  const uint8_t recommended = data[1];
  const size_t keyCount = std::min<size_t>(data[2], size - 3);
  const std::string_view keys = fuzz::AsBytes(data + 3, keyCount);
  fuzz::WriteFile("Cviceni.VX2", fuzz::AsBytes(data + 3 + keyCount, size - 3 - keyCount));
  static course_data::SilentProgress quiet;
  course_data::ExerciseLibrary library;
  fuzz::Read([&] { course_data::LoadExerciseIndex(quiet, library, ".\\"); });
  if (library.lessonCount == 0) return 0;

  platform::HeadlessPlatform p;
  for (const char key : keys) p.Press(static_cast<uint8_t>(key));
  uint8_t lessonNo = passed;
  bool commandDone = false;
  try {
    fuzz::Read([&] { own_texts::RepeatLessonCommand(p, {library, recommended}, lessonNo, commandDone); });
  } catch (const platform::ScriptExhausted&) {
    return 0;
  } catch (const platform::ProgramExit&) {
    return 0;
  }
  // Only a lesson reached and in the course can be chosen.
  if (commandDone && (lessonNo < 1 || lessonNo > passed + 1 || lessonNo > library.lessonCount)) __builtin_trap();
  return 0;
}
