#include "shell/progress_chart.h"

#include <algorithm>
#include <string>
#include <vector>

#include "course_data/lesson_results.h"
#include "course_data/typist_record.h"
#include "platform/pascal_format.h"
#include "platform/pascal_val.h"

namespace shell {
namespace {

constexpr int kFirstColumn = 12;
constexpr int kBaseRow = 22;     // the bottom axis: 0 % and the speed base
constexpr int kArrowRow = 6;     // a speed above the scale
constexpr int kTopRow = 7;       // where an error above the scale is drawn
constexpr int kHighestSpeedBase = 500;
constexpr int kSpeedPerRow = 25;
constexpr int kSpeedAboveScale = 370;

constexpr uint8_t kLimitDot = 4, kErrorPoint = 190, kSpeedPoint = 254, kUpArrow = 14, kStar = 15;

int64_t Nearest(double v) { return platform::RoundHalfEven(v); }

int FirstShown(int lessonsPassed) { return lessonsPassed >= kChartLessons ? lessonsPassed - (kChartLessons - 1) : 1; }

// The values as the record stores them, read as the class report reads them.
double ErrorValue(const std::string& line) { return course_data::StoredErrorPct(line); }
int64_t SpeedValue(const std::string& line) { return course_data::StoredSpeed(line); }

// The record's lines after its header.
std::vector<std::string> ResultLines(std::string_view recordPath) {
  std::vector<std::string> lines = course_data::ReadRecordLines(recordPath);
  lines.erase(lines.begin(), lines.begin() + std::min<size_t>(lines.size(), course_data::kHeaderLineCount));
  return lines;
}

void Put(platform::TextScreen& s, int col, int row, uint8_t glyph, int colour) {
  if (col < 1 || col > platform::kScreenCols || row < 1 || row > platform::kScreenRows) return;
  s.WriteCell(col, row, {glyph, static_cast<uint8_t>((s.TextAttr() & 0x70) | colour)});
}

// An error value beyond the scale's 1.40 % has no row of its own: it is
// shown just above the scale rather than lost off the chart. A value below
// zero lies under the chart; the row is found before it is rounded, so
// that one far off (a record damaged by hand) cannot overflow.
int ErrorRow(double percent) {
  const double rowsUp = 10 * percent;
  if (!(rowsUp > -kBaseRow)) return 2 * kBaseRow;
  if (!(rowsUp < kBaseRow)) return kTopRow;
  return static_cast<int>(std::max<int64_t>(kTopRow, kBaseRow - Nearest(rowsUp)));
}

int SpeedBaseOf(const std::vector<std::string>& lines, int first, int last) {
  int64_t base = kHighestSpeedBase;
  int c = 0;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line[0] == course_data::kErrorMarker) {
      if (++c > last) break;
    } else if (line[0] == course_data::kSpeedMarker && c >= first) {
      base = std::min(base, SpeedValue(line));
    }
  }
  return static_cast<int>(base / 50 * 50);
}

}  // namespace

ChartCourse ChartCourseOf(const course_data::Configuration& config, int lessonCount) {
  return {lessonCount, config.maxErrorStart, config.maxErrorEnd, config.minSpeedStart, config.minSpeedEnd};
}

int SpeedBase(std::string_view recordPath, int first, int last) {
  return SpeedBaseOf(ResultLines(recordPath), first, last);
}

void DrawProgressChart(platform::Platform& p, std::string_view recordPath, int lessonsPassed,
                       const ChartCourse& course) {
  platform::TextScreen& s = p.screen;
  s.FullWindow();
  const int n = course.lessonCount;
  const int first = FirstShown(lessonsPassed);

  for (int k = 0; k <= 6; ++k) {
    s.GotoXY(10 * k + 10, 23);
    s.Write(platform::ZeroPadded(first + 10 * k - 1, 3));
  }

  const std::vector<std::string> lines = ResultLines(recordPath);
  const int base = SpeedBaseOf(lines, first, n);
  for (int q = 1; q <= 8; ++q) {
    s.GotoXY(73, 24 - 2 * q);
    s.Write(platform::IntStr(base + 50 * (q - 1), 3));
  }

  // The limits move in a straight line from the first lesson to the last;
  // both differences are signed, as the verdict takes them, so a course
  // whose speed limit falls is drawn as it is judged.
  const double span = n > 1 ? n - 1 : 1;
  int c = 0, x = kFirstColumn, errorRow = 0;
  for (const std::string& line : lines) {
    if (c > n) break;
    if (line.empty()) continue;
    if (line[0] == course_data::kErrorMarker) {
      ++c;
      if (c >= first && c <= n) {
        const double limit = course.maxErrorStart - (c - 1) * (course.maxErrorStart - course.maxErrorEnd) / span;
        Put(s, x, ErrorRow(limit), kLimitDot, 15);
        errorRow = ErrorRow(ErrorValue(line));
        Put(s, x, errorRow, kErrorPoint, 15);
      }
    } else if (line[0] == course_data::kSpeedMarker && c >= first) {
      const double limit =
          course.minSpeedEnd - ((n - 1) - (c - 1)) * static_cast<double>(course.minSpeedEnd - course.minSpeedStart) / span;
      const int64_t limitRow = kBaseRow - Nearest((limit - base) / kSpeedPerRow);
      if (limitRow >= 5 && limitRow <= 21) {
        const uint8_t under = s.ReadCell(x, static_cast<int>(limitRow)).ch;
        if (under == ' ' || under == kLimitDot) Put(s, x, static_cast<int>(limitRow), kLimitDot, 0);
      }
      const int64_t speed = SpeedValue(line);
      uint8_t glyph = kSpeedPoint;
      int colour = 0;
      int64_t row = kArrowRow;
      if (speed < base + kSpeedAboveScale) {
        row = kBaseRow - Nearest(static_cast<double>(speed - base) / kSpeedPerRow);
      } else {
        glyph = kUpArrow;
        colour = 8;
      }
      if (row == errorRow) {
        glyph = kStar;
        colour = 8;
      }
      Put(s, x, static_cast<int>(row), glyph, colour);
      ++x;
    }
  }
}

}  // namespace shell
