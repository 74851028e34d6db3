#include "rules/lesson_points.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "course_data/typist_record.h"
#include "platform/pascal_format.h"
#include "platform/pascal_val.h"

namespace rules {
namespace {

using course_data::BlockAt;
using course_data::kFirstBlockLine;
using course_data::LessonBlock;

// Copy(line, from, count) as Pascal takes a slice (from is 1-based).
std::string_view Slice(std::string_view line, size_t from, size_t count) {
  return from - 1 < line.size() ? line.substr(from - 1, count) : std::string_view();
}

double RealOrZero(std::string_view text) {
  double value = 0;
  return platform::dos::ParseReal(text, value) && std::isfinite(value) ? value : 0;
}

int64_t IntegerOrZero(std::string_view text) {
  int64_t value = 0;
  return platform::dos::ParseInteger(text, value) ? value : 0;
}

}  // namespace

LessonValues ReadLessonValues(const LessonBlock& block, size_t lineLimit) {
  LessonValues v;
  v.err = RealOrZero(Slice(block.errorLine, 2, 4));
  // The speed is a 16-bit integer; a three-character slice always fits.
  v.spd = IntegerOrZero(Slice(block.speedLine, 2, 3));
  v.var = RealOrZero(Slice(block.variationLine, 2, 3));
  v.attempts = course_data::AttemptMarks(block.attemptLine, lineLimit);
  return v;
}

int64_t LessonPoints(const LessonValues& v, HalfRounding rounding) {
  const int attempts = std::max(v.attempts, 1);
  const double exact = static_cast<double>(v.spd) * (1.5 - v.err) * (1.0 - v.var) / attempts;
  constexpr double kLow = std::numeric_limits<int32_t>::min();
  constexpr double kHigh = std::numeric_limits<int32_t>::max();
  const double held = std::clamp(exact, kLow, kHigh);
  return rounding == HalfRounding::kToEven ? platform::RoundHalfEven(held)
                                           : static_cast<int64_t>(std::round(held));
}

int64_t LessonPoints(const LessonBlock& block, HalfRounding rounding) {
  return LessonPoints(ReadLessonValues(block), rounding);
}

int64_t PointsOfLessons(const std::vector<std::string>& lines, int lessons) {
  int64_t points = 0;
  size_t first = kFirstBlockLine;
  for (int block = 0; block < lessons && first < lines.size(); ++block, first += course_data::kBlockLineCount)
    points += LessonPoints(BlockAt(lines, first));
  return points;
}

int64_t TypistTotal(const std::vector<std::string>& lines) {
  int64_t total = 0;
  for (size_t i = kFirstBlockLine; i < lines.size(); i += 4) {
    LessonValues v = ReadLessonValues(BlockAt(lines, i));
    v.spd = std::clamp<int64_t>(v.spd, 0, 9999);
    total += LessonPoints(v);
  }
  return total;
}

}  // namespace rules
