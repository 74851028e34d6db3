// The chart of the main screen: one column per lesson passed, the error
// and the speed of each against the limits that applied to it.
#pragma once
#include <string_view>

#include "course_data/configuration.h"
#include "platform/platform.h"

namespace shell {

struct Tutor;

inline constexpr int kChartLessons = 59;  // the most recent lessons shown

struct ChartCourse {
  int lessonCount = 0;
  double maxErrorStart = 0, maxErrorEnd = 0;  // per cent
  int minSpeedStart = 0, minSpeedEnd = 0;     // keystrokes per minute
};
ChartCourse ChartCourseOf(const course_data::Configuration& config, int lessonCount);

// Draws the lesson and speed scales and the points of the lessons of the
// record at recordPath (the last 59 of lessonsPassed).
void DrawProgressChart(platform::Platform& p, std::string_view recordPath, int lessonsPassed,
                       const ChartCourse& course);

// The smallest speed of the lessons first to last of the record's blocks,
// no more than 500, rounded down to a multiple of 50.
int SpeedBase(std::string_view recordPath, int first, int last);

}  // namespace shell
