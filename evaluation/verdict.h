// The verdict screen after an attempt: passed or not, the approximate
// grade, the three reasons (accuracy, speed, rhythm), the lesson and its
// kind, the typist and the course-end estimate, and the ranking panel on
// the right. Shown after every attempt and again by the menu's 'C'.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "course_data/attempt_stats.h"
#include "platform/platform.h"

namespace evaluation {

// The values of the last attempt that the screen shows, as kept in memory.
struct VerdictInput {
  std::string typistName;  // the record's name line; its first 9 characters show
  uint16_t estimateMonth = 0;  // 0 none possible, 1..12, 13 done or nearly done
  uint16_t estimateYear = 0;   // modulo 100
  int lessonNo = 0;
  int lessonCount = 0;
  std::string lessonTitle;  // at most 14 characters
  course_data::AttemptMeasures measures;
  course_data::LessonLimitValues limits;
  bool attemptAborted = false;  // left with Esc
  std::string recordPath;       // the typist record, for the attempt number
};

// Kept for the whole run: the kind and title of the last judged attempt,
// which the menu's redisplay shows. Empty before the first attempt.
struct VerdictMemory {
  char savedKind = 0;
  std::string savedTitle;
  bool savedAborted = false;  // the attempt was left with Esc
};

// The program font's seven-segment digit of a grade 1..5.
uint8_t GradeGlyph(int grade);

// Clears the screen (in the background the previous screen left) and
// draws the boxes and labels of the verdict screen.
void DrawResultFrame(platform::Platform& p);

// Writes the values into the frame. Fresh (redisplay false): lessonKind is
// the attempt's kind; the kind, the title and whether the attempt was left
// with Esc are saved in memory, and a 'D' attempt not left with Esc shows
// its lesson number, the number of lessons and the attempt number read from
// the record. An attempt left with Esc is said to be broken off and not
// counted, with no grade. Redisplay: lessonKind holds the menu's 'C', so
// the numbers stay blank; the saved title shows and lessonKind becomes the
// saved kind. Changes no file.
void ShowVerdict(platform::Platform& p, const VerdictInput& in, char& lessonKind, bool redisplay,
                 VerdictMemory& memory);

// The whole verdict after an attempt: frame, verdict, the ranking of the
// group in dataDir, then a key (Ctrl+Backspace ends the program). The
// hall of fame that follows is the caller's.
void ShowAttemptVerdict(platform::Platform& p, const VerdictInput& in, char& lessonKind, VerdictMemory& memory,
                        std::string_view dataDir, char typistLetter);

// The menu's 'C': the last verdict again, with the saved kind and title,
// the ranking, and a key. lessonKind holds 'C' and becomes the saved kind.
void RecallVerdict(platform::Platform& p, const VerdictInput& in, char& lessonKind, VerdictMemory& memory,
                   std::string_view dataDir, char typistLetter);

}  // namespace evaluation
