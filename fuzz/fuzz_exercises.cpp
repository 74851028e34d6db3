// An exercise file "Cviceni.VX2" with no index yet: the index is built
// from it, then every lesson is loaded.
#include "fuzz/fuzz_exercise_loading.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::ClearScratchDirectory();
  fuzz::WriteFile("Cviceni.VX2", fuzz::AsBytes(data, size));
  fuzz::LoadEveryLesson();
  return 0;
}
