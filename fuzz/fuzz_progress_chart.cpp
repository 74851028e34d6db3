// The progress chart of the main screen: a record and the Setup.VX2 whose
// limits it is drawn against; the first two bytes give the course's lesson
// count and the lessons the typist has passed.
#include "course_data/configuration.h"
#include "fuzz/fuzz_input.h"
#include "platform/headless/headless.h"
#include "shell/progress_chart.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::EnterScratchDirectory();
  if (size < 2) return 0;
  const int lessonCount = data[0];
  const int lessonsPassed = data[1];
  const std::vector<std::string_view> parts = fuzz::SplitFiles(fuzz::AsBytes(data + 2, size - 2), 2);
  fuzz::PlaceFile("Pisar_A.VX2", parts, 0);
  fuzz::PlaceFile("Setup.VX2", parts, 1);
  course_data::Configuration config;
  if (parts.size() > 1) fuzz::Read([&] { course_data::ReadConfiguration(config, ".\\"); });
  fuzz::Read([&] {
    platform::HeadlessPlatform p;
    shell::DrawProgressChart(p, ".\\Pisar_A.VX2", lessonsPassed, shell::ChartCourseOf(config, lessonCount));
  });
  fuzz::Read([&] {
    const int base = shell::SpeedBase(".\\Pisar_A.VX2", 1, lessonCount);
    if (base > 500 || base % 50 != 0) __builtin_trap();
  });
  return 0;
}
