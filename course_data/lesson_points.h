// The points of one passed lesson, from its block in a typist record, and
// the readings of records that the rankings, the stables comparison, the
// best typist at start-up, the hall of fame and the class results
// (utilities/vysledky) build on. Pure computation: nothing here draws.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace course_data {

// The four lines of a lesson block: attempts ("#III"), errors ("%0.85"),
// speed (">163") and variation ("=0.38"). A line past the end of the
// record is empty.
struct LessonBlock {
  std::string_view attemptLine, errorLine, speedLine, variationLine;
};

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
LessonValues ReadLessonValues(const LessonBlock& block, size_t lineLimit = 255);

enum class HalfRounding { kToEven, kAwayFromZero };

// spd · (1.5 − err) · (1.0 − var) / attempts, rounded. An attempt line
// without any mark counts as one attempt rather than dividing by zero;
// results beyond the 32-bit range are held at its ends.
int64_t LessonPoints(const LessonValues& values, HalfRounding rounding = HalfRounding::kToEven);
int64_t LessonPoints(const LessonBlock& block, HalfRounding rounding = HalfRounding::kToEven);

// The block whose attempt line is lines[first] (0-based).
LessonBlock BlockAt(const std::vector<std::string>& lines, size_t first);

// The index of the first lesson block's line in record lines.
inline constexpr size_t kFirstBlockLine = 3;

// The typist's name from the record's lines (TypistNameOf),
// with trailing blanks removed when trim is set.
std::string RecordName(const std::vector<std::string>& lines, bool trim);

// Whether the start line is a bonus line ("ADV"), and its bonus points.
bool HasBonusStart(const std::vector<std::string>& lines);
int64_t StartBonus(const std::vector<std::string>& lines);

// The lessons a record has passed as the ranking counts them from its line
// count: complete blocks, whether or not an open attempt line follows.
int CompletedLessons(const std::vector<std::string>& lines);

// The points of the record's first `lessons` blocks (those it has), as the
// ranking after a lesson sums them.
int64_t PointsOfLessons(const std::vector<std::string>& lines, int lessons);

// A typist's total for the hall of fame: the points of every block, read
// four lines at a time to the end, with each speed held to 0..9999.
int64_t TypistTotal(const std::vector<std::string>& lines);

}  // namespace course_data
