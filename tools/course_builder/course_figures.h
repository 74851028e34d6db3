// What makes the default course a good course, measured: every new
// character practised in its lesson and the three after it, digits,
// punctuation and capitals with diacritics kept in use through the
// reading lessons, and lessons no longer than a school period allows.
// The builder refuses a course that misses these figures (unless told
// to check the file format only), so they hold after every edit.
#pragma once
#include <string>
#include <vector>

#include "tools/course_builder/char_rules.h"
#include "tools/course_builder/course_rules.h"

namespace course_builder {

// From here on the lessons are reading lessons.
inline constexpr int kFirstReadingLesson = 45;

// A character in its introducing lesson, and in the three lessons after
// it taken together.
inline constexpr int kIntroOwnMin = 15;
inline constexpr int kIntroNextMin = 15;
// Capitals cost a Shift: fewer of them are enough.
inline constexpr int kIntroCapitalOwnMin = 6;
inline constexpr int kIntroCapitalNextMin = 6;

// Every group (digits, each punctuation mark, each capital with
// diacritics) appears in every window of this many consecutive reading
// lessons.
inline constexpr int kRecurrenceWindow = 6;

// The largest lesson (characters, line ends not counted) at each lesson
// number.
int LessonSizeCeiling(int lesson);

// A line of text may come back once (a pupil meets a sentence again), but
// a third time it is filler rather than practice.
inline constexpr int kMaxLineRepeats = 2;

// The typing speed the lesson minutes in the report are given for.
inline constexpr int kReportedKeystrokesPerMinute = 120;

struct IntroFigure {
  unsigned char code = 0;
  int lesson = 0;   // introducing lesson
  int own = 0;      // occurrences in it
  int next = 0;     // occurrences in the three lessons after it
  int ownMin = 0, nextMin = 0;
};

struct RecurrenceFigure {
  std::string name;      // code page 852, as shown in the table
  std::string chars;     // any of these counts
  int count = 0;         // occurrences in the reading lessons
  int lessonsWith = 0;   // reading lessons holding one
  int longestGap = 0;    // most consecutive reading lessons without one
  int gapFrom = 0;       // first lesson of that gap
};

struct SizeFigure {
  int lesson = 0;
  int chars = 0;
  int ceiling = 0;
  int keystrokes = 0;  // Shift and dead keys counted
};

struct RepeatFigure {
  std::string line;          // code page 852
  std::vector<int> lessons;  // where it stands, once per occurrence
};

struct CourseFigures {
  std::vector<IntroFigure> intro;
  std::vector<RecurrenceFigure> recurrence;
  std::vector<SizeFigure> sizes;
  std::vector<RepeatFigure> repeats;  // lines found more than once, in course order
  int readingLessons = 0;
};

CourseFigures MeasureCourse(const std::vector<Lesson>& lessons, const CharRules& rules);

// One readable sentence per figure that misses its rule.
std::vector<std::string> CheckCourseFigures(const CourseFigures& figures);

// The figures as a table (UTF-8), misses marked with "!".
std::string FiguresTable(const CourseFigures& figures);

}  // namespace course_builder
