#include "evaluation/limits.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/pascal_format.h"
#include "rules/pass_rule.h"

namespace evaluation {

int ApproximateGrade(const course_data::AttemptMeasures& m, const course_data::LessonLimitValues& limits) {
  // A failed attempt is 5 whatever else; a pass means 0 <= errorPct <
  // maxErrorPct, so the division below is safe.
  if (!rules::IsPassed(m, limits)) return 5;
  int64_t g = platform::Trunc(m.errorPct / (limits.maxErrorPct / 4)) + 1;
  if (limits.maxVariation / 5 >= m.variation && g > 1) --g;
  // Worked in 64 bits: a speed far above a small minimum must not wrap the
  // grade round to a bad one.
  if (g > 1 && limits.minSpeed > 0 && int32_t{m.speed} > limits.minSpeed)
    g -= (int64_t{m.speed} - limits.minSpeed) / limits.minSpeed;
  return static_cast<int>(std::clamp<int64_t>(g, 1, 4));
}

}  // namespace evaluation
