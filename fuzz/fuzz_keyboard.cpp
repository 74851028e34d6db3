// A keyboard definition file: the picture, the key positions and the
// character records.
#include "course_data/char_table.h"
#include "course_data/keyboard_file.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("klavesy", fuzz::AsBytes(data, size));
  fuzz::Read([] {
    course_data::KeyboardDefinition keyboard;
    course_data::LoadKeyboardFile(".\\", "klavesy", keyboard);
  });
  return 0;
}
