// An index "Cvic_idx.VX2" beside a sound exercise file of twelve lessons:
// taken when it agrees with itself, rebuilt when not, then every lesson is
// loaded through it.
#include "fuzz/fuzz_course.h"
#include "fuzz/fuzz_exercise_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::ClearScratchDirectory();
  fuzz::WriteFile("Cviceni.VX2", fuzz::TwelveLessonCourse());
  fuzz::WriteFile("Cvic_idx.VX2", fuzz::AsBytes(data, size));
  fuzz::LoadEveryLesson();
  return 0;
}
