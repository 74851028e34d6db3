#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "course_data/record_lines.h"
#include "course_data/typist_record.h"
#include "rules/lesson_points.h"

namespace {

using course_data::LessonBlock;
using rules::HalfRounding;
using rules::LessonPoints;

struct PointsCase {
  const char* what;
  LessonBlock block;
  int64_t toEven;
  int64_t awayFromZero;
};

TEST(LessonPoints, SlicesAndRounding) {
  constexpr int64_t kLow = std::numeric_limits<int32_t>::min();
  const PointsCase cases[] = {
      {"first attempt", {"#I", "%0.50", ">200", "=0.38"}, 140, 140},
      {"third attempt: 46.67", {"#III", "%0.50", ">200", "=0.38"}, 47, 47},
      {"four attempts earn a quarter", {"#IIII", "%0.50", ">200", "=0.38"}, 35, 35},
      {"the variation is read from three characters", {"#I", "%0.50", ">100", "=0.99"}, 10, 10},
      {"a four-digit speed is read from its first three", {"#I", "%0.50", ">1234", "=0.00"}, 123, 123},
      {"the error is read from four characters", {"#I", "%0.4999", ">100", "=0.00"}, 101, 101},
      {"a half", {"#I", "%0.50", ">101", "=0.50"}, 50, 51},
      {"a speed that is not a number", {"#I", "%0.50", ">1x0", "=0.00"}, 0, 0},
      {"an error that is not a number", {"#I", "%abc", ">100", "=0.00"}, 150, 150},
      {"an attempt line without a mark", {"#", "%0.50", ">200", "=0.38"}, 140, 140},
      {"lines past the end of the record", {"#I", "", "", ""}, 0, 0},
      {"an absurd error is held in range", {"#I", "%9e99", ">999", "=0.00"}, kLow, kLow},
  };
  for (const PointsCase& c : cases) {
    EXPECT_EQ(LessonPoints(c.block, HalfRounding::kToEven), c.toEven) << c.what;
    EXPECT_EQ(LessonPoints(c.block, HalfRounding::kAwayFromZero), c.awayFromZero) << c.what;
  }
}

TEST(LessonPoints, AttemptsAreCountedUpToTheReadersLineLength) {
  const std::string line = "#" + std::string(25, 'I');
  const LessonBlock block{line, "%0.50", ">999", "=0.00"};
  EXPECT_EQ(rules::ReadLessonValues(block).attempts, 25);
  EXPECT_EQ(rules::ReadLessonValues(block, 20).attempts, 19);
}

TEST(TypistTotal, AddsEveryBlockWithTheSpeedHeldAboveZero) {
  const std::vector<std::string> lines = {
      "Eva", "pw", " 5.  3. 97",
      "#I", "%0.50", ">200", "=0.38",   // 140
      "#II", "%0.50", ">-50", "=0.00",  // a negative speed counts as 0
      "#III", "%0.50", ">300", "=0.00", // 100
      "#II"};                           // the open attempt line adds nothing
  EXPECT_EQ(LessonPoints(course_data::BlockAt(lines, 7)), -25);
  EXPECT_EQ(rules::TypistTotal(lines), 240);
}

TEST(TypistTotal, ManyGoodLessonsPassSixteenBits) {
  std::vector<std::string> lines = {"Eva", "pw", " 5.  3. 97"};
  for (int i = 0; i < 236; ++i) lines.insert(lines.end(), {"#I", "%0.00", ">999", "=0.00"});
  EXPECT_EQ(rules::TypistTotal(lines), 236 * 1498);  // 1498.5 to the even neighbour
}

TEST(RecordReading, NameAndBonus) {
  const std::vector<std::string> bonus = {"Jan      12", "pw", "ADV 04321"};
  EXPECT_EQ(course_data::RecordName(bonus, false), "Jan      ");
  EXPECT_EQ(course_data::RecordName(bonus, true), "Jan");
  EXPECT_TRUE(course_data::HasBonusStart(bonus));
  EXPECT_EQ(course_data::StartBonus(bonus), 4321);
  const std::vector<std::string> dated = {"Jan", "pw", " 5.  3. 97"};
  EXPECT_FALSE(course_data::HasBonusStart(dated));
  EXPECT_EQ(course_data::StartBonus(dated), 0);
  EXPECT_EQ(course_data::StartBonus({"Jan"}), 0);
}

}  // namespace
