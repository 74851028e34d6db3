// The limits of one lesson: they move in a straight line from the
// configuration's start values at the first lesson of the course to its
// end values at the last. The verdict and the attempt driver judge by
// them, and the class report draws them; pure computation.
#pragma once

#include "course_data/attempt_stats.h"
#include "course_data/configuration.h"

namespace rules {

// The limits of lesson lessonNo of a course of lessonCount lessons. The
// start and end values may rise or fall; the minimum speed is rounded
// (halves to even) and held within 16 signed bits.
course_data::LessonLimitValues LessonLimits(int lessonNo, int lessonCount, const course_data::Configuration& config);

}  // namespace rules
