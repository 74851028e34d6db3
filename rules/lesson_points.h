// The points of one passed lesson, from its block in a typist record, and
// the sums of them that the rankings, the stables comparison, the best
// typist at start-up, the hall of fame and the class results
// (utilities/vysledky) build on. Pure computation: nothing here draws.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "course_data/record_lines.h"

namespace rules {

// What the points are made of, each read from a fixed slice of its line;
// a slice that is not a number gives 0.
struct LessonValues {
  double err = 0;    // characters 2-5 of the error line
  int64_t spd = 0;   // characters 2-4 of the speed line: 1234 is read as 123
  double var = 0;    // characters 2-4 of the variation line: 0.38 is read as 0.3
  int attempts = 0;  // the attempt line's length less 1
};

// lineLimit is the length up to which the reader holds a line (it caps the
// attempts that the attempt line can show).
LessonValues ReadLessonValues(const course_data::LessonBlock& block, size_t lineLimit = 255);

enum class HalfRounding { kToEven, kAwayFromZero };

// spd · (1.5 − err) · (1.0 − var) / attempts, rounded. An attempt line
// without any mark counts as one attempt rather than dividing by zero;
// results beyond the 32-bit range are held at its ends.
int64_t LessonPoints(const LessonValues& values, HalfRounding rounding = HalfRounding::kToEven);
int64_t LessonPoints(const course_data::LessonBlock& block, HalfRounding rounding = HalfRounding::kToEven);

// The points of the record's first `lessons` blocks (those it has), as the
// ranking after a lesson sums them.
int64_t PointsOfLessons(const std::vector<std::string>& lines, int lessons);

// A typist's total for the hall of fame: the points of every block, read
// four lines at a time to the end, with each speed held to 0..9999.
int64_t TypistTotal(const std::vector<std::string>& lines);

}  // namespace rules
