// The leftovers "Pisar_A$.VX2" of an interrupted attempt: taken when
// whole and in range, else left alone and the attempt starts anew.
#include "attempt/leftovers.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("Pisar_A$.VX2", fuzz::AsBytes(data, size));
  fuzz::Read([] {
    attempt::TypistSession typist;
    attempt::AttemptState s{typist};
    attempt::ReadLeftovers(s);
    if (s.firstLine < 1 || s.firstLine > 255) __builtin_trap();
  });
  return 0;
}
