// The typist record file "Pisar_" + letter + ".VX2": a CP852 text file of
// three header lines (name, scrambled password, start date) followed by one
// block of four lines per lesson passed (attempts, errors, speed,
// variation), possibly ending in an open attempt line without line end.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace course_data {

inline constexpr char kFirstSlot = 'A';
inline constexpr char kLastSlot = 'T';

inline constexpr int kHeaderLineCount = 3;
inline constexpr int kBlockLineCount = 4;

// The first character of each line of a lesson block, in block order.
inline constexpr char kAttemptMarker = '#';
inline constexpr char kErrorMarker = '%';
inline constexpr char kSpeedMarker = '>';
inline constexpr char kVariationMarker = '=';
// One per attempt on an attempt line.
inline constexpr char kAttemptMark = 'I';

// "Pisar_A.VX2" for slot 'A'.
std::string RecordFileName(char slotLetter);

bool IsResultMarker(char c);

// Lines in a record with exactly lessonsPassed blocks and no open line.
constexpr int RecordLineCount(int lessonsPassed) {
  return kHeaderLineCount + kBlockLineCount * lessonsPassed;
}

// The result of one passed lesson as its block stores it.
struct LessonResult {
  int attempts = 1;
  double errorPct = 0;  // per cent
  unsigned speed = 0;   // keystrokes per minute
  double variation = 0; // a fraction
};

std::string AttemptLine(int attempts);     // "#III"
std::string ErrorLine(double errorPct);    // "%0.85"
std::string SpeedLine(unsigned speed);     // ">163"
std::string VariationLine(double variation);  // "=0.38"

// Line lineNo (1-based) of a record, when it lies in a lesson block: the
// block line of that position, filled from result. A header position
// (1 to 3) gives an empty line.
std::string BlockLine(const LessonResult& result, int lineNo);

// Every line of the record, read whole, as a Pascal reader sees them (CR LF,
// a lone CR or LF ends a line; code 26 ends the text). There is always at
// least one line: an empty file reads as one empty line, and a final line
// end does not start another.
std::vector<std::string> ReadRecordLines(std::string_view recordPath);

// The bytes of a record made of lines: CR LF after each, except after the
// last one when it is an open attempt line (lastLineEnded false).
std::string JoinRecordLines(const std::vector<std::string>& lines, bool lastLineEnded);

// Writes content into the temporary file tempPath and makes it the record,
// so that the record is either the old or the new one at every moment. A
// failure (platform::RunError) leaves the record as it was and removes the
// temporary file.
void ReplaceRecordContent(std::string_view recordPath, std::string_view tempPath,
                          std::string_view content);

}  // namespace course_data
