// The weak-spot lesson built from the typist's history: the characters
// whose time or errors were worst over the last attempts, in words of the
// lessons taught so far (never a character not taught yet), each next to
// the key most often hit instead of it.
#pragma once
#include <string>
#include <vector>

#include "course_data/char_table.h"
#include "course_data/typist_history.h"

namespace attempt {

inline constexpr int kDrillCharacters = 4;
// A character with no errors is drilled only when it is this much slower
// than the average (1.25: a quarter slower); an even typist gets no drill.
inline constexpr double kDrillSlowness = 1.25;

// The highest lesson of the history's next-lesson and chosen-lesson
// attempts: what has been taught so far (0: none).
int TaughtLesson(const std::vector<course_data::HistoryEntry>& entries);

// The words (runs between spaces) of lessons 1..upToLesson of the exercise
// file whose every character the table teaches by then, each once, in
// the order they first come. A missing or unreadable file gives none.
std::vector<std::string> TaughtWords(const std::string& exercisePath, int upToLesson,
                                     const course_data::CharTable& table);

// The drill's lines (CR LF after each, at most 67 characters), empty when
// the history has no taught character with errors or kDrillSlowness. For each of the weakest
// taught characters: a line of it and its confusion side by side
// ("fff jjj fjf jfj"), when the confusion is taught, then two lines of
// words that hold it, alternating with words that hold the confusion.
std::string HistoryDrill(const std::vector<course_data::CharWeakness>& weakest,
                         const std::vector<std::string>& words, const course_data::CharTable& table,
                         int taughtLesson);

}  // namespace attempt
