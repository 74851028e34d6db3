#include "course_data/lesson_results.h"

#include <algorithm>
#include <cmath>

#include "course_data/record_lines.h"
#include "platform/pascal_val.h"

namespace course_data {
namespace {

std::string_view AfterMarker(std::string_view line) { return line.empty() ? line : line.substr(1); }

double RealAfterMarker(std::string_view line) {
  double v = 0;
  return platform::dos::ParseReal(AfterMarker(line), v) && std::isfinite(v) ? v : 0;
}

}  // namespace

double StoredErrorPct(std::string_view line) { return RealAfterMarker(line); }
double StoredVariation(std::string_view line) { return RealAfterMarker(line); }

int64_t StoredSpeed(std::string_view line) {
  int64_t v = 0;
  return platform::dos::ParseInteger(AfterMarker(line), v) ? std::clamp<int64_t>(v, 0, 65535) : 0;
}

std::vector<PassedLesson> PassedLessons(const std::vector<std::string>& lines) {
  std::vector<PassedLesson> lessons;
  const int count = CompletedLessons(lines);
  size_t first = kFirstBlockLine;
  for (int lesson = 1; lesson <= count; ++lesson, first += 4) {
    const LessonBlock block = BlockAt(lines, first);
    lessons.push_back({lesson, AttemptMarks(block.attemptLine), StoredErrorPct(block.errorLine),
                       StoredSpeed(block.speedLine), StoredVariation(block.variationLine)});
  }
  return lessons;
}

}  // namespace course_data
