// A typist's history "Pisar_A.hist": parsed as the course reads it, its
// weakest characters, written back and read again from a file.
#include <string>

#include "course_data/typist_history.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  const std::string_view bytes = fuzz::AsBytes(data, size);
  const course_data::History h = course_data::ParseHistory(bytes);
  (void)course_data::WeakestCharacters(h.entries);
  const std::string again = course_data::HistoryBytes(h.entries);
  // What the course writes it must read back as the same entries.
  const course_data::History back = course_data::ParseHistory(again);
  if (back.state != course_data::HistoryState::kRead || back.entries.size() != h.entries.size()) __builtin_trap();
  for (size_t i = 0; i < h.entries.size(); ++i)
    if (course_data::HistoryLine(back.entries[i]) != course_data::HistoryLine(h.entries[i])) __builtin_trap();
  fuzz::WriteFile("Pisar_A.hist", bytes);
  fuzz::Read([] { (void)course_data::ReadHistory(".\\Pisar_A.hist"); });
  return 0;
}
