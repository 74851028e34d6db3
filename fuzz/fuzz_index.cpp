// An index "Cvic_idx.VX2" beside a sound exercise file of twelve lessons:
// taken when it agrees with itself, rebuilt when not, then every lesson is
// loaded through it.
#include <string>

#include "fuzz/fuzz_exercise_loading.h"

namespace {

const std::string& Course() {
  static const std::string text = [] {
    std::string t;
    for (int n = 1; n <= 12; ++n) {
      t += "--- Lekce " + std::to_string(n) + "\r\n";
      for (int k = 0; k < n % 4; ++k) t += "asdf jkl\xF9 " + std::string(static_cast<size_t>(n * 5), 'a') + "\r\n";
    }
    return t + "--- end\r\n";
  }();
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::ClearScratchDirectory();
  fuzz::WriteFile("Cviceni.VX2", Course());
  fuzz::WriteFile("Cvic_idx.VX2", fuzz::AsBytes(data, size));
  fuzz::LoadEveryLesson();
  return 0;
}
