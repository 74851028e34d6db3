// The hall of fame "HOF.VX2": read whole and by its leader, a new total
// entered, and the list written back as the course writes it.
#include "course_data/hall_of_fame.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  fuzz::WriteFile("HOF.VX2", fuzz::AsBytes(data, size));
  fuzz::Read([] {
    course_data::HallOfFameEntry leader;
    (void)course_data::TryReadHallOfFameLeader(".\\HOF.VX2", leader);
  });
  fuzz::Read([size] {
    course_data::HallOfFameList list;
    if (course_data::TryReadHallOfFame(".\\HOF.VX2", list) != 0) return;
    const int64_t total = static_cast<int64_t>(size) * 997 - 2000;
    course_data::EnterHallOfFame(list, course_data::HallOfFamePlace(list, total), "Fuzz", total);
    // What is written reads back the same.
    const std::string bytes = course_data::EncodeHallOfFame(list);
    for (int i = 0; i < course_data::kHallOfFamePlaces; ++i) {
      const auto* record = reinterpret_cast<const uint8_t*>(bytes.data()) + i * course_data::kHallOfFameEntryBytes;
      if (!(course_data::DecodeHallOfFameEntry(record) == list[static_cast<size_t>(i)])) __builtin_trap();
    }
  });
  return 0;
}
