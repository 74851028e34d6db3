#include "rules/lesson_limits.h"

#include <algorithm>
#include <cstdint>

#include "platform/pascal_format.h"

namespace rules {

using course_data::Configuration;
using course_data::LessonLimitValues;

LessonLimitValues LessonLimits(int lessonNo, int lessonCount, const Configuration& config) {
  const double l = lessonNo;
  const double n = lessonCount;
  LessonLimitValues limits;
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

}  // namespace rules
