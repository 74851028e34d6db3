// "Setup.VX2" as found in the class directory, then the keyboard lines
// it hands on: read, completed when short, and read again.
#include "course_data/char_table.h"
#include "course_data/configuration.h"
#include "course_data/keyboard_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::ClearScratchDirectory();
  fuzz::WriteFile("Setup.VX2", fuzz::AsBytes(data, size));
  fuzz::Read([] {
    course_data::Configuration config;
    course_data::ReadConfiguration(config, ".\\");
    if (config.setupFile) {
      course_data::KeyboardDefinition keyboard;
      course_data::ReadKeyboard(*config.setupFile, ".\\", keyboard);
    }
  });
  return 0;
}
