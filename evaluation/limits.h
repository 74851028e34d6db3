// The limits an attempt is judged against, the pass rule and the grade.
// The limits move in a straight line from the configuration's start values
// at the first lesson of the course to its end values at the last.
#pragma once

#include "course_data/attempt_stats.h"
#include "course_data/configuration.h"
#include "course_data/lesson_limits.h"
#include "course_data/pass_rule.h"

namespace evaluation {

// The one pass rule, shared with the typist record's writer.
using course_data::IsPassed;

// The limits of a lesson live with the file formats (the utilities draw
// them too).
using course_data::LessonLimits;

// 1 (best) to 4 for a passed attempt, 5 for a failed one: a grade for each
// quarter of the error limit used, one better for a very even rhythm, one
// better for each full multiple of the minimum speed typed above it.
int ApproximateGrade(const course_data::AttemptMeasures& m, const course_data::LessonLimitValues& limits);

}  // namespace evaluation
