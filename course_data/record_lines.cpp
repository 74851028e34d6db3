#include "course_data/record_lines.h"

#include <algorithm>

#include "course_data/typist_record.h"

namespace course_data {

LessonBlock BlockAt(const std::vector<std::string>& lines, size_t first) {
  auto line = [&](size_t i) -> std::string_view { return i < lines.size() ? std::string_view(lines[i]) : ""; };
  return {line(first), line(first + 1), line(first + 2), line(first + 3)};
}

int AttemptMarks(std::string_view attemptLine, size_t lineLimit) {
  const size_t held = std::min(attemptLine.size(), lineLimit);
  return held > 0 ? static_cast<int>(held - 1) : 0;
}

std::string RecordName(const std::vector<std::string>& lines, bool trim) {
  std::string name = lines.empty() ? std::string() : TypistNameOf(lines[0]);
  if (trim) name.erase(name.find_last_not_of(' ') + 1);
  return name;
}

bool HasBonusStart(const std::vector<std::string>& lines) {
  return lines.size() > 2 && IsBonusLine(lines[2]);
}

int64_t StartBonus(const std::vector<std::string>& lines) {
  return HasBonusStart(lines) ? BonusPoints(lines[2]) : 0;
}

int CompletedLessons(const std::vector<std::string>& lines) {
  const int64_t n = static_cast<int64_t>(lines.size());
  return static_cast<int>(std::max<int64_t>((n + 1) / kBlockLineCount - 1, 0));
}

}  // namespace course_data
