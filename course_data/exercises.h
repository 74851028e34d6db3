// The course's lessons: the exercise file "Cviceni.VX2", its index
// "Cvic_idx.VX2" (line counts and titles of every lesson), and loading one
// lesson into the lesson buffer.
//
// Exercise file: a separator line (beginning "---", the title in columns
// 5-18) starts every lesson; a separator whose columns 5-7 are "end" or
// "kon" closes the last one. A file with lines before its first separator
// or a lesson of more than 255 lines ends the program with a message
// rather than giving wrong lessons.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "course_data/exercise_progress.h"
#include "course_data/lesson_buffer.h"

namespace course_data {

// The most a weak-spot lesson can be (255 lines of 67 characters), with
// room to spare; a larger file is no weak-spot lesson.
inline constexpr size_t kMaxWeakSpotBytes = 64 * 1024;

struct ExerciseLibrary {
  uint8_t lessonCount = 0;          // 10..236 when built here
  bool exercisesElsewhere = false;  // the exercise file is not in dataDir
  bool indexHeldElsewhere = false;  // another workstation was building the index: load again
  // Where LoadExerciseIndex found (or built) the two files.
  std::string exercisePath;
  std::string indexPath;
};

// The lesson being typed. Its kind is the menu's command letter
// (lessonKind): 'D' next lesson, 'O' chosen lesson, 'S' weak spots, 'T'
// own text.
struct LessonState {
  uint8_t lessonNo = 0;
  uint8_t lastLine = 0;     // lines loaded into the lesson buffer
  std::string lessonTitle;  // at most 14 characters
};

// Where the kinds 'T' and 'S' take their text from.
struct OwnLessonFiles {
  std::string ownTextPath;  // 'T': textDir + name + ".txt"
  std::string textDir;      // cut off ownTextPath for the title
  std::string dataDir;      // 'S': the typist's files live here
  char typistLetter = 'A';
};

// Sets lessonCount, exercisesElsewhere and the file locations, building the
// index (with the progress screen) when it is missing. When another
// workstation holds the index being built, shows the collision and sets
// indexHeldElsewhere: the caller then runs it again. dataDir is ".\" or ".\DIR\".
// Throws CourseFault (course_data/course_fault.h) when the exercise file is
// missing, holds a number of lessons outside 10..236 or is outside the
// format (CourseFault); the index is then removed. The index stays
// locked from its creation to the end of its build.
void LoadExerciseIndex(ExerciseProgress& progress, ExerciseLibrary& library, std::string_view dataDir);

// The text-line counts of the lessons, in order, from line 2 of the index.
std::vector<int64_t> LessonLineCounts(const ExerciseLibrary& library);

// The lesson count of the course whose index is at indexPath: the values
// on its line 2, one per lesson, counted without reading them. -1 when
// there is no index to open.
int64_t IndexLessonCount(std::string_view indexPath);

// The title (lessonTitle) for the kind and lesson number; a kind other
// than D, O, S, T (the menu's marker) gives the title of the lesson after
// lessonNo.
std::string LoadLessonTitle(const ExerciseLibrary& library, char lessonKind, int lessonNo,
                            const OwnLessonFiles& own);

// Fills lessonLines and lesson.lastLine for the kind: 'D' first raises
// lessonNo by one, 'O' first loads the title, 'S' afterwards sets lessonNo
// to the lesson of the typist's last attempt; 'T' keeps the lines and the
// lastLine that the own-text check put there. Weak-spot files keep their
// first 255 lines. An index that gives a lesson more than
// 255 lines is a CourseFault; a token on its line 2 that is not a number is
// RunError 106.
void LoadLessonText(ExerciseProgress& progress, const ExerciseLibrary& library, char lessonKind,
                    LessonState& lesson, LessonLines lessonLines, const OwnLessonFiles& own);

}  // namespace course_data
