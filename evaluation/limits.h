// The grade of an attempt judged against the limits of its lesson
// (rules/lesson_limits.h, rules/pass_rule.h).
#pragma once

#include "course_data/attempt_stats.h"

namespace evaluation {

// 1 (best) to 4 for a passed attempt, 5 for a failed one: a grade for each
// quarter of the error limit used, one better for a very even rhythm, one
// better for each full multiple of the minimum speed typed above it.
int ApproximateGrade(const course_data::AttemptMeasures& m, const course_data::LessonLimitValues& limits);

}  // namespace evaluation
