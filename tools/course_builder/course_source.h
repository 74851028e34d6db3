// Reading the course sources: a lesson plan, one text file per lesson and
// word lists, all UTF-8, into the lessons of the exercise file.
//
// plan.txt, one lesson per line (blank lines and lines starting with #
// are skipped):
//     <number>  <lesson file>  <title>
// A lesson file holds, line by line:
//     # comment
//     |literal line        typed exactly as written (drills)
//     @slova N [letters]   N lines of words from the lists in slova/ that
//                          the lesson may use, mostly with the given
//                          letters (default: the letters the lesson
//                          introduces)
//     @sirka N             width of the following lines (default 64)
//     any other text       prose; lines up to a blank line form one
//                          paragraph, which is wrapped to the width
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/course_builder/char_rules.h"
#include "tools/course_builder/course_rules.h"

namespace course_builder {

inline constexpr int kDefaultWidth = 64;

struct Course {
  std::vector<Lesson> lessons;
  std::vector<std::string> problems;  // empty when the course can be written
};

// Reads and checks everything; every problem found is listed, with the
// file and line it comes from.
Course ReadCourse(const std::filesystem::path& sourceDir, const CharRules& rules);

// Lessons of one lesson file (used by ReadCourse; `words` are the word
// lists in code page 852). Problems are appended to `problems`, each
// prefixed with `fileName`.
std::vector<std::string> LessonLines(const std::string& utf8Text, const std::string& fileName,
                                     int lessonNumber, const std::vector<std::string>& words,
                                     const CharRules& rules, std::vector<std::string>& problems);

// The exercise file: every lesson behind its separator, then the closing
// separator; code page 852, CR LF.
std::string ExerciseFileBytes(const std::vector<Lesson>& lessons);

}  // namespace course_builder
