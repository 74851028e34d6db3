// The stables file "staje.vx2": its lines, the directory and name of
// each, and the look at the first one the configuration takes.
#include "course_data/configuration.h"
#include "course_data/stables.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("staje.vx2", fuzz::AsBytes(data, size));
  fuzz::Read([] {
    for (const std::string& line : course_data::ReadStablesLines(".\\staje.vx2", 80)) {
      (void)course_data::StableDirectory(line);
      (void)course_data::StableName(line);
    }
  });
  fuzz::Read([] { (void)course_data::StablesListed(); });
  return 0;
}
