// The ranking after a lesson over four records of the class (typist A is
// the current one) as the verdict screen draws it, and the search for the
// best typist that start-up shows.
#include <algorithm>

#include "course_data/typist_record.h"
#include "evaluation/ranking.h"
#include "fuzz/fuzz_input.h"
#include "platform/headless/headless.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  const std::vector<std::string_view> parts = fuzz::SplitFiles(fuzz::AsBytes(data, size), 4);
  for (size_t i = 0; i < 4; ++i) fuzz::PlaceFile(std::string("Pisar_") + char('A' + i) + ".VX2", parts, i);
  fuzz::Read([] {
    const evaluation::LessonRanking ranking = evaluation::RankLesson(".\\", 'A');
    // The current typist takes part once; best first, equal points in slot order.
    if (std::count_if(ranking.entries.begin(), ranking.entries.end(), [](const auto& e) { return e.slot == 'A'; }) != 1)
      __builtin_trap();
    for (size_t i = 1; i < ranking.entries.size(); ++i) {
      const auto& a = ranking.entries[i - 1];
      const auto& b = ranking.entries[i];
      if (a.points < b.points || (a.points == b.points && a.slot > b.slot)) __builtin_trap();
    }
    for (const auto& e : ranking.entries)
      if (e.name.size() > course_data::kNameWidth) __builtin_trap();
  });
  fuzz::Read([] {
    platform::HeadlessPlatform p;
    evaluation::ShowLessonRanking(p, ".\\", 'A');
  });
  fuzz::Read([] {
    evaluation::BestTypist best;
    evaluation::FindBestTypist(best);
    if (best.name.size() > course_data::kNameWidth) __builtin_trap();
  });
  return 0;
}
