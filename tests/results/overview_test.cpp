// The overview page: the character grid with its bars, the points, the
// lesson to recommend and the four overall results.
#include <gtest/gtest.h>

#include <string>

#include "evaluation/overview.h"
#include "platform/cp852.h"
#include "platform/headless/headless.h"
#include "tests/results/results_fixture.h"

namespace {

using evaluation::BarsOf;
using evaluation::CharBars;
using evaluation::kBarGlyph;
using evaluation::kBarOnGrey;
using evaluation::kBarOnLight;
using evaluation::LessonTally;
using evaluation::WeakestLesson;
using platform::HeadlessPlatform;

constexpr uint8_t kGreyText = 0x78, kWhiteText = 0x7F;

TEST(OverviewBars, CellsPointsAndWeaknessFollowSpeedAndErrors) {
  // Limits: at least 100 keystrokes a minute, under 2 % errors.
  const course_data::LessonLimitValues limits{.maxErrorPct = 2.0, .minSpeed = 100, .maxVariation = 0.4};
  struct Cell {
    bool written;
    uint8_t ch, attr;
  };
  constexpr Cell kNone{false, ' ', 0}, kGrey{true, ' ', kBarOnGrey}, kGreyRed{true, kBarGlyph, kBarOnGrey},
      kRed{true, kBarGlyph, kBarOnLight};
  struct Case {
    const char* what;
    int hits, timeMs, errors;
    Cell bottom, middle, top;
    bool weak;
    int lost;
  };
  // 100 hits: 60000 ms is 100 a minute; errors are per cent.
  const Case cases[] = {
      {"fast and clean", 100, 40000, 0, kGrey, kNone, kNone, false, 0},
      {"below 1.25 x the minimum", 100, 50000, 0, kGrey, kGrey, kNone, false, 0},
      {"below 0.75 x the minimum is weak", 100, 85000, 0, kGrey, kGrey, kGrey, true, 1},
      {"slow with many errors", 100, 85000, 3, kGreyRed, kGreyRed, kGreyRed, true, 2},
      {"fast, errors above 0.75 x the limit", 100, 40000, 2, kGreyRed, kRed, kNone, false, 0},
      {"fast, errors above 1.25 x the limit is weak", 100, 40000, 3, kGreyRed, kRed, kRed, true, 1},
      {"exactly 1.25 x the minimum is not slow", 100, 48000, 0, kGrey, kNone, kNone, false, 0},
      {"not typed", 0, 0, 0, kNone, kNone, kNone, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CharBars bars =
        BarsOf({static_cast<int16_t>(c.hits), c.timeMs, static_cast<int16_t>(c.errors)}, limits);
    const Cell want[3] = {c.bottom, c.middle, c.top};
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(bars.cell[i].written, want[i].written);
      if (!want[i].written) continue;
      EXPECT_EQ(bars.cell[i].ch, want[i].ch);
      EXPECT_EQ(bars.cell[i].attr, want[i].attr);
    }
    EXPECT_EQ(bars.weak, c.weak);
    EXPECT_EQ(bars.pointsLost, c.lost);
  }
}

TEST(OverviewWeakestLesson, HighestShareOfWeakCharactersLowerLessonOnTies) {
  struct Case {
    const char* what;
    std::vector<std::array<int, 3>> lessons;  // lesson, typed, weak
    int lessonNo;
    char kind;
    int weakest;
  };
  const Case cases[] = {
      {"1 of 2 beats 3 of 10", {{3, 10, 3}, {7, 2, 1}}, 10, 'D', 7},
      {"equal shares: the lower lesson", {{7, 2, 1}, {3, 4, 2}}, 10, 'D', 3},
      {"nothing weak", {{3, 10, 0}}, 10, 'D', 0},
      {"nothing typed", {}, 10, 'D', 0},
      {"lessons after the one typed have no share", {{11, 2, 2}}, 10, 'O', 0},
      {"never beyond lesson 99", {{100, 2, 2}, {99, 4, 1}}, 120, 'O', 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LessonTally tally;
    for (auto [lesson, typed, weak] : c.lessons) {
      tally.typed[lesson] = typed;
      tally.weak[lesson] = weak;
    }
    EXPECT_EQ(WeakestLesson(tally, c.lessonNo, c.kind), c.weakest);
  }
}

// The column of a character on a grid line, 0 when it is not there.
int ColumnOf(const HeadlessPlatform& p, uint8_t ch, int row) {
  for (int x = 4; x <= 77; ++x)
    if (p.screen.ReadCell(x, row).ch == ch) return x;
  return 0;
}

class OverviewScreen : public ::testing::Test {
 protected:
  void Show() {
    evaluation::DrawOverviewFrame(p);
    evaluation::ShowOverview(p, a.Input(), state);
  }
  std::string Recommendation() const { return p.TextAt(3, 3, 42); }

  HeadlessPlatform p;
  Attempt a;
  evaluation::ResultsState state;
};

TEST_F(OverviewScreen, GridBarsInBrightBackgroundMode) {
  a.Typed('d', 100, 40000, 3).Typed('f', 100, 85000).Good('j');
  Show();

  EXPECT_FALSE(p.video.blink);
  // The first taught code comes first; the space is not taught.
  EXPECT_EQ(p.TextAt(4, 10, 3), "!\"%");
  EXPECT_EQ(p.TextAt(4, 9, 3), "───");
  const int d = ColumnOf(p, 'd', 10), f = ColumnOf(p, 'f', 10), j = ColumnOf(p, 'j', 10), k = ColumnOf(p, 'k', 10);
  ASSERT_NE(d * f * j * k, 0);
  // 'd': fast with 3 % errors; 'f': slow and clean; 'j': fast and clean.
  EXPECT_EQ(p.screen.ReadCell(d, 8), (platform::Cell{kBarGlyph, kBarOnGrey}));
  EXPECT_EQ(p.screen.ReadCell(d, 7), (platform::Cell{kBarGlyph, kBarOnLight}));
  EXPECT_EQ(p.screen.ReadCell(d, 6), (platform::Cell{kBarGlyph, kBarOnLight}));
  for (int row : {8, 7, 6}) EXPECT_EQ(p.screen.ReadCell(f, row), (platform::Cell{' ', kBarOnGrey})) << row;
  EXPECT_EQ(p.screen.ReadCell(j, 8), (platform::Cell{' ', kBarOnGrey}));
  EXPECT_EQ(p.AttrAt(j, 7), kGreyText);
  // Not typed: no bars at all.
  for (int row : {8, 7, 6}) EXPECT_EQ(p.AttrAt(k, row), kGreyText) << row;
  // The line holds 74 characters; 'y' is the 75th.
  EXPECT_EQ(p.TextAt(76, 10, 2), "wx");
  EXPECT_EQ(p.TextAt(4, 17, 2), "yz");

  // Lesson 1 (d, f, j, k): 2 weak of 3 typed. Its characters are lit.
  EXPECT_EQ(Recommendation(), " Vám doporučuji zopakování lekce číslo  1.");
  EXPECT_EQ(p.AttrAt(k, 10), kWhiteText);
  EXPECT_EQ(p.AttrAt(ColumnOf(p, 's', 10), 10), kGreyText);
  // 6 possible points, 2 lost.
  EXPECT_EQ(p.TextAt(72, 24, 6), "  67 %");
}

TEST_F(OverviewScreen, WeakestLessonTiesOnTheScreen) {
  // Lesson 27 (capitals): 3 weak of 10; lesson 44 (digits): 1 weak of 2.
  const char capitals[] = "ABCDEFGQRS";
  for (int i = 0; i < 10; ++i) i < 3 ? a.Weak(capitals[i]) : a.Good(capitals[i]);
  a.Weak('1').Good('2');
  Show();
  EXPECT_EQ(state.weakestLesson, 44);
  EXPECT_EQ(p.TextAt(42, 3, 2), "44");
  EXPECT_EQ(p.AttrAt(ColumnOf(p, '1', 10), 10), kWhiteText);
  EXPECT_EQ(p.AttrAt(ColumnOf(p, '9', 10), 10), kWhiteText);  // untyped, still its lesson
  EXPECT_EQ(p.AttrAt(ColumnOf(p, 'A', 10), 10), kGreyText);

  // Lesson 5 (r, u) at 1 of 2 as well: the lower lesson wins.
  a.Weak('r').Good('u');
  Show();
  EXPECT_EQ(state.weakestLesson, 5);
  EXPECT_EQ(p.TextAt(42, 3, 2), " 5");

  // The lesson after the one typed is new to the typist: its weak
  // characters do not count, not even for another kind of attempt.
  Attempt b;
  b.lessonNo = 43;
  b.kind = 'O';
  b.Weak('1').Good('2');
  a = b;
  Show();
  EXPECT_EQ(state.weakestLesson, 0);
}

TEST_F(OverviewScreen, OverallResults) {
  struct Case {
    const char* what;
    int keystrokes;
    int speed;
    int minSpeed;
    double errorPct, variation;
    int variationChars;
    const char *speedText, *accuracyText, *rhythmText;
  };
  // Limits unless changed: minimum speed 100, 2 % errors, variation 0.4.
  const Case cases[] = {
      {"nothing typed", 0, 0, 100, 0, 0, 0, " N/A  ", " N/A  ", " N/A  "},
      {"in range", 100, 150, 100, 1.0, 0.5, 20, " 150 %", " 200 %", "  80 %"},
      {"ten times the minimum", 100, 1000, 100, 0, 0, 1, " cool!", " cool!", " N/A  "},
      {"just under ten times", 100, 999, 100, 0.2002, 0.04004, 2, " 999 %", " 999 %", " 999 %"},
      {"accuracy and rhythm beyond ten times", 100, 150, 100, 0.1, 0.02, 2, " 150 %", " cool!", " cool!"},
      {"no speed requirement", 100, 150, 0, 1.0, 0, 2, " cool!", " 200 %", " cool!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a = Attempt{};
    a.keystrokes = c.keystrokes;
    a.measures = {.errorPct = c.errorPct, .speed = static_cast<uint16_t>(c.speed), .variation = c.variation,
                  .variationChars = static_cast<int16_t>(c.variationChars)};
    a.limits.minSpeed = static_cast<int16_t>(c.minSpeed);
    Show();
    EXPECT_EQ(p.TextAt(54, 23, 6), c.speedText);
    EXPECT_EQ(p.TextAt(54, 24, 6), c.accuracyText);
    EXPECT_EQ(p.TextAt(72, 23, 6), c.rhythmText);
  }
}

TEST_F(OverviewScreen, NothingTypedAndNothingWeak) {
  a.keystrokes = 0;
  a.measures = {};
  Show();
  EXPECT_EQ(p.TextAt(72, 24, 6), " N/A  ");
  EXPECT_EQ(Recommendation(), " můžu klíďo říct, že jste nenapsal(a) nic.");
  EXPECT_EQ(state.weakestLesson, 0);

  a = Attempt{};
  a.Good('d').Good('f').Typed('j', 100, 40000, 1);  // an error, but under 0.75 x the limit
  Show();
  EXPECT_EQ(p.TextAt(72, 24, 6), " cool!");
  EXPECT_EQ(Recommendation(), " můžu klidně říct, že jste fakt dost COOL.");
  EXPECT_EQ(state.weakestLesson, 0);
}

}  // namespace
