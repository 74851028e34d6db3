#include "shell/main_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pascal_format.h"
#include "rules/completion_estimate.h"
#include "shell/progress_chart.h"
#include "tests/login/login_fixture.h"

namespace {

using platform::Cp;

constexpr uint8_t kLimitDot = 4, kErrorPoint = 190, kSpeedPoint = 254, kUpArrow = 14, kStar = 15;

class MainScreenTest : public LoginTest {
 protected:
  void Show(const std::string& record) {
    WriteRaw("Pisar_A.VX2", record);
    t.typistLetter = 'A';
    t.typistName = record.substr(0, record.find('\r'));
    shell::ShowMainScreen(t);
  }
  void CourseOf(int lessons) {
    std::vector<int> counts(lessons, 10);
    std::vector<std::string> titles(lessons, "Lekce");
    WriteRaw("Cvic_idx.VX2", Index(counts, titles));
    t.exercises.lessonCount = static_cast<uint8_t>(lessons);
  }
  uint8_t Glyph(int col, int row) const { return p.screen.ReadCell(col, row).ch; }
  int Colour(int col, int row) const { return p.screen.ReadCell(col, row).attr & 0x0F; }
  // The chart cells of a column that hold something other than a blank.
  int Marks(int col) const {
    int marks = 0;
    for (int row = 7; row <= 21; ++row) marks += Glyph(col, row) != ' ' ? 1 : 0;
    return marks;
  }
};

TEST_F(MainScreenTest, NewTypistHasAnEmptyChartWithTheFirstScales) {
  t.estimateMonth = 0;
  Show(Record("Nova", "x", kToday));
  for (int k = 0; k <= 6; ++k) EXPECT_EQ(p.TextAt(10 * k + 10, 23, 3), platform::ZeroPadded(10 * k, 3));
  for (int q = 1; q <= 8; ++q) EXPECT_EQ(p.TextAt(73, 24 - 2 * q, 3), std::to_string(500 + 50 * (q - 1)));
  for (int k = 0; k <= 7; ++k) EXPECT_EQ(p.TextAt(6, 22 - 2 * k, 4), platform::RealStr(k / 5.0, 4, 2));
  for (int col = 12; col <= 70; ++col) EXPECT_EQ(Marks(col), 0) << col;
  EXPECT_EQ(p.TextAt(11, 22, 61), "┼─────────┬─────────┬─────────┬─────────┬─────────┬─────────┼");
  EXPECT_EQ(p.TextAt(11, 8, 1) + p.TextAt(11, 9, 1) + p.TextAt(71, 8, 1) + p.TextAt(71, 9, 1), "┤│├│");
  EXPECT_EQ(p.TextAt(5, 6, 71), " % chyb" + std::string(57, ' ') + "úh./min");
  EXPECT_EQ(p.TextAt(5, 3, 21), " Písař(ka): Nova     ");
  EXPECT_EQ(p.TextAt(31, 3, 27), " Odhad konce: vůbec netuším");
  EXPECT_EQ(p.TextAt(65, 3, 11), " Lekce: 000");
  EXPECT_EQ(Glyph(7, 7), kErrorPoint);
  EXPECT_EQ(Colour(7, 7), 15);
  EXPECT_EQ(Glyph(74, 7), kSpeedPoint);
  EXPECT_EQ(Colour(74, 7), 0);
}

TEST_F(MainScreenTest, SeventyLessonsShowTheLastFiftyNine) {
  CourseOf(80);
  // Lesson k: errors (k mod 10) / 10 per cent, speed 200 + k.
  std::vector<std::string> blocks;
  for (int k = 1; k <= 70; ++k) {
    blocks.insert(blocks.end(), {"#I", "%0." + std::to_string(k % 10) + "0", ">" + std::to_string(200 + k), "=0.30"});
  }
  t.estimateMonth = 5;
  t.estimateYear = 27;
  Show(Record("Vytrvalec", "x", " 1.  9. 26", blocks));

  EXPECT_EQ(p.TextAt(10, 23, 3), "011");
  EXPECT_EQ(p.TextAt(70, 23, 3), "071");
  // The slowest lesson shown (212) puts the base at 200.
  EXPECT_EQ(p.TextAt(73, 22, 3), "200");
  EXPECT_EQ(p.TextAt(73, 8, 3), "550");
  // Lesson 12 in column 12: 0.20 % two rows up, 212 on the base row, its
  // error limit 1.12 % in white.
  EXPECT_EQ(Glyph(12, 20), kErrorPoint);
  EXPECT_EQ(Colour(12, 20), 15);
  EXPECT_EQ(Glyph(12, 22), kSpeedPoint);
  EXPECT_EQ(Glyph(12, 11), kLimitDot);
  EXPECT_EQ(Colour(12, 11), 15);
  // Lesson 21: 0.10 % and 221 meet on row 21: a star.
  EXPECT_EQ(Glyph(21, 21), kStar);
  EXPECT_EQ(Colour(21, 21), 8);
  // Lesson 70 in column 70; its speed limit (269.6) hides under its speed,
  // its error limit is 0.68 %.
  EXPECT_EQ(Glyph(70, 22), kErrorPoint);
  EXPECT_EQ(Glyph(70, 19), kSpeedPoint);
  EXPECT_EQ(Glyph(70, 15), kLimitDot);
  // Lesson 11 is not drawn: column 11 is the axis.
  EXPECT_EQ(p.TextAt(11, 21, 1), "│");
  EXPECT_EQ(p.TextAt(45, 3, 11), "květen 2027");
  EXPECT_EQ(p.TextAt(73, 3, 3), "070");
}

TEST_F(MainScreenTest, SpeedAboveTheScaleIsAnUpArrow) {
  Show(Record("Rychlik", "x", " 1.  9. 26", {"#I", "%0.50", ">900", "=0.30", "#I", "%0.50", ">869", "=0.30"}));
  EXPECT_EQ(p.TextAt(73, 22, 3), "500");
  EXPECT_EQ(Glyph(12, 6), kUpArrow);
  EXPECT_EQ(Colour(12, 6), 8);
  // 869 is still on the scale, on its top row.
  EXPECT_EQ(Glyph(13, 7), kSpeedPoint);
  EXPECT_EQ(Glyph(12, 17), kErrorPoint);
}

TEST_F(MainScreenTest, ErrorFarOffTheScaleIsDrawnAboveOrUnderTheChart) {
  // A record damaged by hand: errors of 10^60 % and -10^60 %, and a
  // course whose error limit is as far off.
  CourseOf(10);
  t.configuration.maxErrorStart = 1e300;
  t.configuration.maxErrorEnd = 1e300;
  const std::string far(60, '3');
  Show(Record("Poškozený", "x", " 1.  9. 26", {"#I", "%" + far + ".5", ">300", "=0.30", "#I", "%-" + far, ">300", "=0.30"}));
  EXPECT_EQ(Glyph(12, 7), kErrorPoint);
  EXPECT_EQ(Colour(12, 7), 15);
  // Below zero it lies under the chart: no error point in its column.
  for (int row = 1; row <= 25; ++row) EXPECT_NE(Glyph(13, row), kErrorPoint) << row;
  EXPECT_EQ(Glyph(13, 7), kLimitDot);
}

TEST_F(MainScreenTest, FallingSpeedLimitIsDrawnWhereTheVerdictPutsIt) {
  // A course set to demand less speed at its end than at its start.
  t.configuration.minSpeedStart = 300;
  t.configuration.minSpeedEnd = 60;
  Show(Record("Pomalý", "x", " 1.  9. 26", {"#I", "%0.50", ">150", "=0.30"}));
  EXPECT_EQ(p.TextAt(73, 22, 3), "150");
  // Lesson 1's limit is 300: six rows of 25 above the base of 150.
  EXPECT_EQ(Glyph(12, 16), kLimitDot);
  EXPECT_EQ(Colour(12, 16), 0);
}

TEST_F(MainScreenTest, StatusLineShowsTheEstimateWords) {
  WriteRaw("Pisar_A.VX2", Record("Hotová", "x", " 1.  9. 26", Blocks(10)));
  t.typistLetter = 'A';
  t.typistName = Cp("Hotová");
  t.estimateMonth = 13;
  shell::DrawStatusFrame(p);
  shell::ShowStatusLine(t);
  EXPECT_EQ(p.TextAt(45, 3, 13), "je to na háku");
  EXPECT_EQ(p.TextAt(73, 3, 3), "010");
  EXPECT_EQ(t.lesson.lessonNo, 10);
  EXPECT_EQ(rules::EstimateText(6, 98), Cp("červen 1998"));
  EXPECT_EQ(rules::EstimateText(1, 3), Cp("leden 2003"));
}

}  // namespace
