// The figures of a good course: where the builder draws its lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "tools/course_builder/char_rules.h"
#include "tools/course_builder/course_figures.h"

namespace {

using course_builder::Lesson;

std::vector<Lesson> Lessons(int count) { return std::vector<Lesson>(count, Lesson{"x", {"fj"}}); }

void Put(std::vector<Lesson>& lessons, int number, const std::string& utf8, int times) {
  std::string line;
  for (int i = 0; i < times; ++i) line += platform::Cp(utf8);
  lessons[number - 1].lines.push_back(line);
}

std::vector<std::string> Problems(const std::vector<Lesson>& lessons) {
  return course_builder::CheckCourseFigures(
      course_builder::MeasureCourse(lessons, course_builder::ProgramCharRules()));
}

bool Mentions(const std::vector<std::string>& problems, const std::string& text) {
  return std::any_of(problems.begin(), problems.end(),
                     [&](const std::string& p) { return p.find(text) != std::string::npos; });
}

std::string All(const std::vector<std::string>& problems) {
  std::string s;
  for (const auto& p : problems) s += p + "\n";
  return s;
}

struct IntroCase {
  const char* utf8;
  int lesson;     // where the table introduces it
  int own, next;  // occurrences placed in it and spread over the next three
  const char* message;  // nullptr: no complaint about this character
};

class IntroFigures : public ::testing::TestWithParam<IntroCase> {};

TEST_P(IntroFigures, NewCharacterNeedsPracticeInItsLessonAndTheThreeAfter) {
  const IntroCase& c = GetParam();
  auto lessons = Lessons(50);
  Put(lessons, c.lesson, c.utf8, c.own);
  // The next three share the practice; the fourth does not count.
  for (int k = 0; k < c.next; ++k) Put(lessons, c.lesson + 1 + k % 3, c.utf8, 1);
  Put(lessons, c.lesson + 4, c.utf8, 50);
  const auto problems = Problems(lessons);
  const std::string about = "'" + std::string(c.utf8) + "'";
  if (c.message) {
    EXPECT_TRUE(Mentions(problems, c.message)) << All(problems);
  } else {
    for (const auto& p : problems) EXPECT_EQ(p.find(about), std::string::npos) << p;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, IntroFigures,
    ::testing::Values(
        IntroCase{"ř", 28, 15, 15, nullptr},
        IntroCase{"ř", 28, 14, 15, "lekce 28: zavádí 'ř', ale píše ho jen 14krát (nejméně 15)"},
        IntroCase{"ř", 28, 15, 14, "lekce 28: znak 'ř' mají další tři lekce jen 14krát"},
        IntroCase{"§", 44, 15, 15, nullptr},
        IntroCase{"§", 44, 15, 0, "lekce 44: znak '§' mají další tři lekce jen 0krát"},
        // A capital costs a Shift: six are enough.
        IntroCase{"Ů", 42, 6, 6, nullptr},
        IntroCase{"Ů", 42, 5, 6, "lekce 42: zavádí 'Ů', ale píše ho jen 5krát (nejméně 6)"},
        IntroCase{"Q", 27, 6, 5, "lekce 27: znak 'Q' mají další tři lekce jen 5krát"}));

TEST(RecurrenceFigures, EveryGroupReturnsWithinTheWindowOfReadingLessons) {
  const int window = course_builder::kRecurrenceWindow;
  const int first = course_builder::kFirstReadingLesson;
  auto lessons = Lessons(first + 4 * window);
  // Once in every window: in the last lesson of each.
  for (int k = first + window - 1; k < static_cast<int>(lessons.size()); k += window) {
    Put(lessons, k, "%", 1);
  }
  EXPECT_FALSE(Mentions(Problems(lessons), "bez %")) << All(Problems(lessons));
  // Before the reading lessons it does not count.
  auto late = lessons;
  late[first - 1 + window - 1].lines.pop_back();
  Put(late, first - 1, "%", 5);
  const std::string gap = "lekce " + std::to_string(first) + " až " +
                          std::to_string(first + 2 * window - 2) + ": " +
                          std::to_string(2 * window - 1) + " čtecích lekcí bez %";
  EXPECT_TRUE(Mentions(Problems(late), gap)) << All(Problems(late));
  // A gap at the end is a gap too (the last window loses its lesson 68).
  auto endless = lessons;
  endless[first + 4 * window - 2].lines.pop_back();
  EXPECT_TRUE(Mentions(Problems(endless), "čtecích lekcí bez %")) << All(Problems(endless));
  // Any digit counts for the digits; each capital with diacritics for itself.
  EXPECT_TRUE(Mentions(Problems(lessons), "bez číslice"));
  EXPECT_TRUE(Mentions(Problems(lessons), "bez Ť"));
}

TEST(RepeatFigures, ALineMayComeBackOnceButNotASecondTime) {
  // Every lesson of Lessons() holds "fj"; these start from distinct lines.
  std::vector<Lesson> lessons;
  for (int k = 1; k <= 50; ++k) lessons.push_back({"x", {std::string(k, 'f')}});
  const std::string line = "Kočka leží na peci.";
  Put(lessons, 46, line, 1);
  Put(lessons, 40, line, 1);
  EXPECT_FALSE(Mentions(Problems(lessons), "je v kurzu")) << All(Problems(lessons));
  // The third time, within a lesson that has it already, is one too many.
  Put(lessons, 46, line, 1);
  EXPECT_TRUE(Mentions(Problems(lessons), "řádek \"" + line +
                                              "\" je v kurzu 3krát (lekce 40, 46, 46), nejvýš 2krát"))
      << All(Problems(lessons));
  // Only whole lines count: the same sentence inside a longer line is new.
  lessons[45].lines.back() += " A spí.";
  EXPECT_FALSE(Mentions(Problems(lessons), "je v kurzu")) << All(Problems(lessons));
  const auto figures = course_builder::MeasureCourse(lessons, course_builder::ProgramCharRules());
  ASSERT_EQ(figures.repeats.size(), 1u);
  EXPECT_EQ(figures.repeats[0].lessons, (std::vector<int>{40, 46}));
  EXPECT_NE(course_builder::FiguresTable(figures).find("Opakované řádky: 1 dvakrát, 0 víckrát"),
            std::string::npos);
}

TEST(SizeFigures, LongestLessonIsReportedInKeystrokesNotCharacters) {
  std::vector<Lesson> lessons(50, Lesson{"x", {"fj"}});
  // 450 capitals with a háček: the dead key and the letter, each with a
  // Shift, four strokes apiece.
  lessons[11].lines = {std::string(450, platform::Cp("Č")[0])};
  lessons[12].lines = {std::string(1000, 'f')};
  const auto figures = course_builder::MeasureCourse(lessons, course_builder::ProgramCharRules());
  EXPECT_EQ(figures.sizes[11].chars, 450);
  EXPECT_EQ(figures.sizes[11].keystrokes, 1800);
  EXPECT_NE(course_builder::FiguresTable(figures).find(
                "Nejdelší lekce: 12, 1800 úhozů, při 120 úhozech za minutu 15,0 minuty"),
            std::string::npos)
      << course_builder::FiguresTable(figures);
}

TEST(SizeFigures, LessonsStayWithinTheirStagesCeiling) {
  using course_builder::LessonSizeCeiling;
  // Reading lessons start a little below a school period's 2,000
  // characters and grow to it gently.
  EXPECT_LT(LessonSizeCeiling(45), 2000);
  for (int k = 46; k <= 236; ++k) {
    EXPECT_GE(LessonSizeCeiling(k), LessonSizeCeiling(k - 1)) << k;
    EXPECT_LE(LessonSizeCeiling(k) - LessonSizeCeiling(k - 1), 50) << k;
  }
  EXPECT_EQ(LessonSizeCeiling(236), 2000);
  EXPECT_LE(LessonSizeCeiling(10), 1000);

  for (int lesson : {5, 44, 60}) {
    const int ceiling = LessonSizeCeiling(lesson);
    auto lessons = Lessons(60);
    lessons[lesson - 1].lines = {std::string(ceiling - 67, 'f'), std::string(67, 'j')};
    EXPECT_FALSE(Mentions(Problems(lessons), "nejvýš smí")) << lesson;
    lessons[lesson - 1].lines.push_back("k");
    EXPECT_TRUE(Mentions(Problems(lessons), "lekce " + std::to_string(lesson) + ": " +
                                                std::to_string(ceiling + 1) + " znaků, nejvýš smí " +
                                                std::to_string(ceiling)))
        << lesson << "\n" << All(Problems(lessons));
  }
}

}  // namespace
