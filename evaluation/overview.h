// The overview page of the result screens: every taught character with
// its speed and accuracy bars, the four overall results and the lesson to
// repeat.
#pragma once
#include <array>
#include <cstdint>

#include "course_data/attempt_stats.h"
#include "evaluation/results.h"
#include "platform/platform.h"

namespace evaluation {

// Attributes of the bars; they need bright backgrounds (blinking off).
inline constexpr uint8_t kBarOnGrey = 0x8C;   // light red on dark grey
inline constexpr uint8_t kBarOnLight = 0x7C;  // light red on light grey
inline constexpr uint8_t kBarGlyph = 0xB2;

// One cell of a character's bar column; an unwritten cell keeps what the
// screen has.
struct BarCell {
  bool written = false;
  uint8_t ch = ' ';
  uint8_t attr = 0;
};

// The three cells above a typed character (bottom first): grey where its
// speed falls short, red where its error rate is too high; the top cell
// marks it weak and costs points.
struct CharBars {
  std::array<BarCell, 3> cell{};  // bottom, middle, top
  bool weak = false;
  int pointsLost = 0;  // of the 2 a typed character can earn
};
CharBars BarsOf(const course_data::CharStat& stat, const course_data::LessonLimitValues& limits);

// Per lesson: characters typed and weak characters among them.
struct LessonTally {
  std::array<int, 256> typed{};
  std::array<int, 256> weak{};
};
// The lesson with the highest share of weak characters (the lower lesson
// on a tie); 0 when none had a weak one. Lessons after lessonNo count only
// when the attempt was not the next lesson ('D'), and never beyond 99.
int WeakestLesson(const LessonTally& tally, int lessonNo, char lessonKind);

// Grid cell of the k-th placed character (k from 0): the column and the
// row the character is written in; its bars stand in the three rows above
// the line under it.
struct GridPos {
  int x, y;  // the character is at (x, y + 2), its bars in rows y-2..y
};
GridPos GridCell(int k);

void DrawOverviewFrame(platform::Platform& p);
// Fills the page; switches the adapter to bright backgrounds. Finds
// weakestLesson and, right after an attempt, stores it once in the record
// when it differs from what the record recommends.
void ShowOverview(platform::Platform& p, const ResultsInput& in, ResultsState& state);

// Stores weakestLesson in the name line of the typist record.
void StoreRecommendedLesson(const ResultsInput& in, ResultsState& state);

}  // namespace evaluation
