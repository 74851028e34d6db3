// The results of the passed lessons as a record's blocks store them: the
// numbers after the markers, read whole (the points read fixed slices of
// the same lines, rules/lesson_points.h). The main screen's progress
// chart and the class report show these values.
#pragma once
#include <cstdint>
#include <string_view>
#include <string>
#include <vector>

namespace course_data {

// The number after a block line's marker ("%0.85" gives 0.85); 0 when it
// is not a number. A speed is held to 0..65535.
double StoredErrorPct(std::string_view line);
int64_t StoredSpeed(std::string_view line);
double StoredVariation(std::string_view line);

struct PassedLesson {
  int lesson = 0;        // 1-based
  int attempts = 0;      // the marks on the attempt line
  double errorPct = 0;   // per cent
  int64_t speed = 0;     // keystrokes per minute
  double variation = 0;  // a fraction
};

// The complete blocks of record lines (as course_data::ReadRecordLines
// gives them), in lesson order; an open attempt line adds none.
std::vector<PassedLesson> PassedLessons(const std::vector<std::string>& lines);

}  // namespace course_data
