// The rule that judges an attempt against the limits of its lesson. The
// verdict screen and the attempt driver, which hands the judgement to the
// typist record and the history, both ask this one function, so the
// record can never disagree with what the typist was told.
#pragma once
#include <cstdint>

#include "course_data/attempt_stats.h"

namespace rules {

// Passed when the speed is above the minimum (the unsigned speed against
// the signed minimum, so a negative minimum lets every speed pass), the
// variation at most its limit, and the error percentage below its limit.
// A measure that is not a number fails.
constexpr bool IsPassed(const course_data::AttemptMeasures& m, const course_data::LessonLimitValues& limits) {
  return int32_t{m.speed} > int32_t{limits.minSpeed} && m.variation <= limits.maxVariation &&
         m.errorPct < limits.maxErrorPct;
}

}  // namespace rules
