// Finger statistics: each character's figures shared out over its fingers
// per keystroke, rounded in quarters, scored, and the weakest finger.
#include <gtest/gtest.h>

#include "course_data/char_table.h"
#include "evaluation/finger_stats.h"
#include "platform/cp852.h"
#include "tests/results/results_fixture.h"

namespace {

using evaluation::ComputeFingerStats;
using evaluation::FingerStats;

constexpr int kLeftMiddle = 3, kRightLittle = 8;

TEST(FingerStats, ShiftCharacterGivesEachOfItsTwoFingersHalf) {
  Attempt a;
  // 'D' is the left middle finger with the right Shift: two keystrokes.
  ASSERT_EQ(a.table['D'].fingers, course_data::kLeftMiddle | course_data::kRightLittle);
  ASSERT_EQ(a.table['D'].strokes, 2);
  a.Typed('D', 100, 60000, 2);
  const FingerStats f = ComputeFingerStats(a.stats, a.table);

  for (int finger : {kLeftMiddle, kRightLittle}) {
    SCOPED_TRACE(finger);
    EXPECT_EQ(f.finger[finger].fingerHits, 50);
    EXPECT_EQ(f.finger[finger].fingerTimeMs, 30000);
    EXPECT_EQ(f.finger[finger].fingerErrors, 1);
    // 100 a minute; the error takes twenty of the 50 keystrokes away.
    EXPECT_EQ(f.fingerScore[finger], 60);
  }
  // Unused fingers: one hit in one millisecond.
  EXPECT_EQ(f.finger[1].fingerHits, 1);
  EXPECT_EQ(f.finger[1].fingerTimeMs, 1);
  EXPECT_EQ(f.fingerScore[1], 60000);
  EXPECT_EQ(f.weakestFinger, kLeftMiddle);  // tie with finger 8: the lower one
}

TEST(FingerStats, QuartersAreKeptUntilTheSumsAreCompleteAndHalvesRoundToEven) {
  Attempt a;
  // 'D' (2 keystrokes) gives half a hit, 1.5 ms and half an error to each
  // finger; 'd' gives the left middle finger 1 hit and 3 ms.
  a.Typed('D', 1, 3, 1).Typed('d', 1, 3);
  const FingerStats f = ComputeFingerStats(a.stats, a.table);
  // Left middle: 1.5 hits -> 2, 4.5 ms -> 4, 0.5 errors -> 0.
  EXPECT_EQ(f.finger[kLeftMiddle].fingerHits, 2);
  EXPECT_EQ(f.finger[kLeftMiddle].fingerTimeMs, 4);
  EXPECT_EQ(f.finger[kLeftMiddle].fingerErrors, 0);
  // Right little: 0.5 hits -> 0 -> 1, 1.5 ms -> 2, 0.5 errors -> 0.
  EXPECT_EQ(f.finger[kRightLittle].fingerHits, 1);
  EXPECT_EQ(f.finger[kRightLittle].fingerTimeMs, 2);
  EXPECT_EQ(f.finger[kRightLittle].fingerErrors, 0);
}

TEST(FingerStats, ScoreAndWeakestFinger) {
  struct Case {
    const char* what;
    int hits, timeMs, errors;
    int score;
  };
  // 's' is the left ring finger alone.
  const Case cases[] = {
      {"clean", 30, 6000, 0, 300},
      {"an error costs twenty keystrokes", 30, 6000, 1, 100},
      {"an error per twenty hits scores nothing", 40, 6000, 2, 0},
      {"more errors than that still nothing", 10, 6000, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Attempt a;
    a.Typed('s', c.hits, c.timeMs, c.errors).Typed('l', 20, 2000);  // 'l': right ring, 600
    const FingerStats f = ComputeFingerStats(a.stats, a.table);
    EXPECT_EQ(f.fingerScore[2], c.score);
    EXPECT_EQ(f.fingerScore[7], 600);
    EXPECT_EQ(f.weakestFinger, 2);
  }
}

TEST(FingerStats, DamagedStatisticsNeverCrash) {
  Attempt a;
  a.table['d'].strokes = 0;  // a keyboard file's nonsense
  a.Typed('d', 5, 1000).Typed('f', -3, 1000, 2).Typed('j', 32767, 2147483647, 32767);
  const FingerStats f = ComputeFingerStats(a.stats, a.table);
  EXPECT_EQ(f.finger[kLeftMiddle].fingerHits, 5);  // taken as one keystroke
  EXPECT_EQ(f.finger[4].fingerHits, 1);             // negative hits are not typing
  EXPECT_EQ(f.finger[5].fingerTimeMs, 2147483647);
  EXPECT_EQ(f.fingerScore[5], 0);
}

TEST(FingerStats, NamesOfTheEightFingers) {
  const char* const expected[8] = {"levý malíček",     "levý prsteníček",     "levý prostředníček",
                                   "levý ukazováček",  "pravý ukazováček",    "pravý prostředníček",
                                   "pravý prsteníček", "pravý malíček"};
  for (int f = 1; f <= 8; ++f)
    EXPECT_EQ(evaluation::FingerSideWord(f) + " " + evaluation::FingerName(f), platform::Cp(expected[f - 1]));
}

}  // namespace
