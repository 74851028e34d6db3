#include "evaluation/limits.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/pascal_format.h"

namespace evaluation {

course_data::LessonLimitValues LessonLimits(int lessonNo, int lessonCount,
                                            const course_data::Configuration& config) {
  const double l = lessonNo;
  const double n = lessonCount;
  course_data::LessonLimitValues limits;
  if (lessonCount <= 1) {
    // Courses have at least ten lessons; a shorter one keeps the start values.
    limits.maxErrorPct = config.maxErrorStart;
    limits.minSpeed = static_cast<int16_t>(std::min<int>(config.minSpeedStart, INT16_MAX));
    limits.maxVariation = config.maxVariationStart / 100.0;
    return limits;
  }
  // The last lesson takes the end value itself: the real formula could
  // miss it by a rounding step and judge an attempt at the limit wrongly.
  limits.maxErrorPct = lessonNo == lessonCount
                           ? config.maxErrorEnd
                           : config.maxErrorStart - (l - 1) * (config.maxErrorStart - config.maxErrorEnd) / (n - 1);
  const double speedStart = config.minSpeedStart, speedEnd = config.minSpeedEnd;
  const int64_t speed = platform::RoundHalfEven(speedEnd - (n - l) * (speedEnd - speedStart) / (n - 1));
  limits.minSpeed = static_cast<int16_t>(std::clamp<int64_t>(speed, INT16_MIN, INT16_MAX));
  const double variationStart = config.maxVariationStart, variationEnd = config.maxVariationEnd;
  limits.maxVariation = (variationStart - (l - 1) * (variationStart - variationEnd) / (n - 1)) / 100.0;
  return limits;
}

int ApproximateGrade(const course_data::AttemptMeasures& m, const course_data::LessonLimitValues& limits) {
  // A failed attempt is 5 whatever else; a pass means 0 <= errorPct <
  // maxErrorPct, so the division below is safe.
  if (!IsPassed(m, limits)) return 5;
  int64_t g = platform::Trunc(m.errorPct / (limits.maxErrorPct / 4)) + 1;
  if (limits.maxVariation / 5 >= m.variation && g > 1) --g;
  // Worked in 64 bits: a speed far above a small minimum must not wrap the
  // grade round to a bad one.
  if (g > 1 && limits.minSpeed > 0 && int32_t{m.speed} > limits.minSpeed)
    g -= (int64_t{m.speed} - limits.minSpeed) / limits.minSpeed;
  return static_cast<int>(std::clamp<int64_t>(g, 1, 4));
}

}  // namespace evaluation
