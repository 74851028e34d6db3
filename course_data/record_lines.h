// A typist record's lines as course_data::ReadRecordLines gives them, read
// the way the rankings, the stables comparison, the hall of fame and the
// class results take them: the lesson blocks, the name and the start bonus.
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

// The block whose attempt line is lines[first] (0-based).
LessonBlock BlockAt(const std::vector<std::string>& lines, size_t first);

// The index of the first lesson block's line in record lines.
inline constexpr size_t kFirstBlockLine = 3;

// The marks on an attempt line: its length less 1, as a reader that holds
// lines up to lineLimit characters sees it.
int AttemptMarks(std::string_view attemptLine, size_t lineLimit = 255);

// The typist's name from the record's lines (TypistNameOf),
// with trailing blanks removed when trim is set.
std::string RecordName(const std::vector<std::string>& lines, bool trim);

// Whether the start line is a bonus line ("ADV"), and its bonus points.
bool HasBonusStart(const std::vector<std::string>& lines);
int64_t StartBonus(const std::vector<std::string>& lines);

// The lessons a record has passed as the ranking counts them from its line
// count: complete blocks, whether or not an open attempt line follows.
int CompletedLessons(const std::vector<std::string>& lines);

}  // namespace course_data
