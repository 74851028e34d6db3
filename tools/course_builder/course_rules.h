// The limits every lesson of an exercise file must keep, so that the
// program loads it as written and the own-text check passes it at its
// place in the course.
#pragma once
#include <string>
#include <vector>

#include "tools/course_builder/char_rules.h"

namespace course_builder {

inline constexpr int kMaxLineLength = 67;
inline constexpr int kMaxTitleLength = 14;
inline constexpr int kMaxLessonLines = 255;
inline constexpr int kMinLessons = 10;
inline constexpr int kMaxLessons = 236;

// A lesson as it goes into the file: code page 852 bytes.
struct Lesson {
  std::string title;
  std::vector<std::string> lines;
};

// Problems of lesson number `number` (1-based), one readable sentence
// each; empty when the lesson is fine.
std::vector<std::string> CheckLesson(const Lesson& lesson, int number, const CharRules& rules);
// Problems of the course as a whole (the lesson count).
std::vector<std::string> CheckLessonCount(int count);

// Keystrokes a typist makes for the lesson's characters.
int LessonKeystrokes(const Lesson& lesson, const CharRules& rules);

// The character a code page 852 byte stands for, as UTF-8, for messages.
std::string Shown(unsigned char code);

}  // namespace course_builder
