// The course builder: what it refuses, where the limits lie, and how it
// lays out and generates lesson text.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "tests/support/temp_dir.h"
#include "tools/course_builder/char_rules.h"
#include "tools/course_builder/course_source.h"
#include "tools/course_builder/text_layout.h"

namespace {

using course_builder::Course;

class CourseBuilderTest : public TempDirTest {
 protected:
  // A course of `count` lessons, each "|fj dk" (typeable from lesson 1),
  // titled "lekce N"; `bodies` and `titles` replace single lessons.
  void WriteCourse(int count) {
    bodies_.assign(count, "|fj dk\n");
    titles_.clear();
    for (int i = 1; i <= count; ++i) titles_.push_back("lekce " + std::to_string(i));
  }
  void Flush() const {
    std::string plan = "# test course\n";
    for (size_t i = 0; i < bodies_.size(); ++i) {
      const std::string file = "lessons/" + std::to_string(i + 1) + ".txt";
      plan += std::to_string(i + 1) + "  " + file + "  " + titles_[i] + "\n";
      WriteRaw(file, bodies_[i]);
    }
    WriteRaw("plan.txt", plan);
  }
  Course Build() const {
    Flush();
    return course_builder::ReadCourse(root_, course_builder::ProgramCharRules());
  }
  static bool Mentions(const Course& course, const std::string& text) {
    return std::any_of(course.problems.begin(), course.problems.end(),
                       [&](const std::string& p) { return p.find(text) != std::string::npos; });
  }
  static std::string AllProblems(const Course& course) {
    std::string all;
    for (const auto& p : course.problems) all += p + "\n";
    return all;
  }

  std::vector<std::string> bodies_;
  std::vector<std::string> titles_;
};

TEST_F(CourseBuilderTest, AWellFormedCourseBuildsIntoTheExerciseFile) {
  WriteCourse(44);
  bodies_[43] = "Jak se máš, Lucie? Dobře!\n";
  const Course course = Build();
  ASSERT_TRUE(course.problems.empty()) << AllProblems(course);
  ASSERT_EQ(course.lessons.size(), 44u);
  const std::string bytes = course_builder::ExerciseFileBytes(course.lessons);
  EXPECT_EQ(bytes.substr(0, 23), "--- lekce 1\r\nfj dk\r\n---");
  EXPECT_EQ(bytes.substr(bytes.size() - 11), "--- konec\r\n");
  EXPECT_NE(bytes.find(platform::Cp("Jak se máš, Lucie? Dobře!\r\n")), std::string::npos);
}

struct Refusal {
  const char* what;
  int lesson;           // lesson (1-based) of a 10-lesson course to change
  const char* body;     // its new text; nullptr keeps it
  const char* title;    // its new title; nullptr keeps it
  const char* message;  // part of the problem reported
};

class CourseBuilderRefuses : public CourseBuilderTest,
                             public ::testing::WithParamInterface<Refusal> {};

TEST_P(CourseBuilderRefuses, WithAMessageNamingTheFault) {
  const Refusal& r = GetParam();
  WriteCourse(10);
  if (r.body) bodies_[r.lesson - 1] = r.body;
  if (r.title) titles_[r.lesson - 1] = r.title;
  const Course course = Build();
  EXPECT_TRUE(Mentions(course, r.message)) << AllProblems(course);
  EXPECT_TRUE(Mentions(course, "lessons/" + std::to_string(r.lesson) + ".txt")) << AllProblems(course);
}

std::string RefusalName(const ::testing::TestParamInfo<Refusal>& param) {
  std::string name;
  for (const char* c = param.param.what; *c; ++c) {
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return name;
}

const std::string kLine68 = "|" + std::string(68, 'f') + "\n";
const std::string k256Lines = [] {
  std::string s;
  for (int i = 0; i < 256; ++i) s += "|fj\n";
  return s;
}();

INSTANTIATE_TEST_SUITE_P(
    Cases, CourseBuilderRefuses,
    ::testing::Values(
        Refusal{"outside code page 852", 10, "|fj € dk\n", nullptr, "není v kódové stránce 852"},
        Refusal{"invalid UTF-8", 4, "|fj \xC3\n", nullptr, "neplatné UTF-8"},
        Refusal{"tab", 3, "|fj\tdk\n", nullptr, "tabulátor"},
        Refusal{"line of 68", 5, kLine68.c_str(), nullptr, "má 68 znaků"},
        Refusal{"letter taught later", 1, "|fj řk\n", nullptr, "'ř' (lekce 28)"},
        Refusal{"capital taught later", 10, "|Fj dk\n", nullptr, "'F' (lekce 27)"},
        Refusal{"Alt-code character", 10, "|fj & dk\n", nullptr, "píší se přes Alt"},
        Refusal{"looks like a separator", 10, "|---\n", nullptr, "oddělovač"},
        Refusal{"256 lines", 2, k256Lines.c_str(), nullptr, "má 256 řádků"},
        Refusal{"empty lesson", 6, "# only a comment\n", nullptr, "nemá žádný řádek"},
        Refusal{"title of 15", 7, nullptr, "abcdefghijklmno", "delší než 14"},
        Refusal{"title konec", 8, nullptr, "konec dne", "nesmí začínat na end ani kon"},
        Refusal{"title End", 9, nullptr, "End", "nesmí začínat na end ani kon"},
        Refusal{"unknown directive", 2, "@hodne 3\n", nullptr, "neznámý pokyn"},
        Refusal{"drill without words", 3, "@slova 2\n", nullptr, "žádné slovo"}),
    RefusalName);

TEST_F(CourseBuilderTest, LimitsThemselvesAreAccepted) {
  WriteCourse(10);
  bodies_[0] = "|" + std::string(67, 'f') + "\n";
  bodies_[1] = k256Lines.substr(4);  // 255 lines
  titles_[2] = "abcdefghijklmn";      // 14 characters
  titles_[3] = "o konci";             // "kon" only where the title starts counts
  bodies_[4] = "|   fj   dk   \n";     // blanks are always allowed, and trimmed
  const Course course = Build();
  ASSERT_TRUE(course.problems.empty()) << AllProblems(course);
  EXPECT_EQ(course.lessons[0].lines[0].size(), 67u);
  EXPECT_EQ(course.lessons[1].lines.size(), 255u);
  EXPECT_EQ(course.lessons[4].lines[0], "fj   dk");
}

// Each character is allowed from the lesson that introduces it on, never
// one lesson earlier.
struct FirstUse {
  const char* utf8;
  int lesson;
};

class CharacterTaughtInLesson : public CourseBuilderTest,
                                public ::testing::WithParamInterface<FirstUse> {};

TEST_P(CharacterTaughtInLesson, IsRefusedOneLessonEarlier) {
  const FirstUse& use = GetParam();
  const std::string body = std::string("|fj") + use.utf8 + "\n";
  WriteCourse(44);
  bodies_[use.lesson - 1] = body;
  const Course atItsLesson = Build();
  EXPECT_TRUE(atItsLesson.problems.empty()) << AllProblems(atItsLesson);

  WriteCourse(44);
  bodies_[use.lesson - 2] = body;
  const Course earlier = Build();
  EXPECT_TRUE(Mentions(earlier, "(lekce " + std::to_string(use.lesson) + ")")) << AllProblems(earlier);
}

INSTANTIATE_TEST_SUITE_P(Table, CharacterTaughtInLesson,
                         ::testing::Values(FirstUse{"l", 2}, FirstUse{"ů", 3}, FirstUse{",", 6},
                                           FirstUse{"ú", 13}, FirstUse{"H", 26}, FirstUse{"A", 27},
                                           FirstUse{"ř", 28}, FirstUse{"ň", 41}, FirstUse{"É", 42},
                                           FirstUse{"?", 43}, FirstUse{"§", 44}),
                         [](const ::testing::TestParamInfo<FirstUse>& param) {
                           return "lesson" + std::to_string(param.param.lesson);
                         });

TEST_F(CourseBuilderTest, LessonCountOutsideTheProgramsRangeIsRefused) {
  for (int count : {9, 237}) {
    WriteCourse(count);
    const Course course = Build();
    EXPECT_TRUE(Mentions(course, "kurz má " + std::to_string(count) + " lekcí")) << count;
    std::filesystem::remove_all(root_ / "lessons");
  }
  for (int count : {10, 236}) {
    WriteCourse(count);
    EXPECT_TRUE(Build().problems.empty()) << count;
    std::filesystem::remove_all(root_ / "lessons");
  }
}

TEST_F(CourseBuilderTest, PlanMustNumberLessonsInOrderAndNameExistingFiles) {
  WriteCourse(10);
  Flush();
  std::string plan = ReadFileBytes(root_ / "plan.txt");
  plan.replace(plan.find("3  lessons/3.txt"), 16, "4  lessons/x.txt");
  WriteRaw("plan.txt", plan);
  const Course course = course_builder::ReadCourse(root_, course_builder::ProgramCharRules());
  EXPECT_TRUE(Mentions(course, "lekce 4 místo očekávané 3")) << AllProblems(course);
  EXPECT_TRUE(Mentions(course, "nelze přečíst")) << AllProblems(course);
}

TEST_F(CourseBuilderTest, ProseIsWrappedAtWordsWithinTheWidth) {
  WriteCourse(10);
  const std::string words =
      "Jarda jel do lesa, kde hledal houby a jahody. Pak se vrátil domů a\n"
      "všechno vyprávěl sestře, která zrovna četla knihu o koních.\n";
  bodies_[9] = "@sirka 24\n" + words + "\nDruhý odstavec.\n";
  // Lesson 10 may not use all these letters yet: the builder refuses the
  // course but lays the lesson out all the same, and the layout is what
  // is checked here.
  const Course course = Build();
  const auto& lines = course.lessons[9].lines;
  ASSERT_GE(lines.size(), 4u);
  std::string joined;
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 24u) << lines[i];
    joined += (joined.empty() ? "" : " ") + lines[i];
  }
  std::string oneLine = platform::Cp(words);
  std::replace(oneLine.begin(), oneLine.end(), '\n', ' ');
  const auto expectedWords = course_builder::SplitWords(oneLine);
  EXPECT_EQ(course_builder::SplitWords(joined), expectedWords);
  EXPECT_EQ(lines.back(), platform::Cp("Druhý odstavec."));  // a paragraph starts a line
}

TEST_F(CourseBuilderTest, WordDrillsUseOnlyTypeableWordsMostlyWithTheNewLetters) {
  WriteCourse(10);
  WriteRaw("slova/a.txt", "# words\ndal jak sad les kde jede ale řeka koník\n");
  WriteRaw("slova/b.txt", "hledal sedla jedle kluk hrad dluh sud skal lak Eva\n");
  bodies_[5] = "@sirka 40\n@slova 12\n";  // lesson 6 introduces e, i and the comma
  const Course course = Build();
  ASSERT_TRUE(course.problems.empty()) << AllProblems(course);
  const auto& lines = course.lessons[5].lines;
  ASSERT_EQ(lines.size(), 12u);
  const std::set<std::string> typeable = {"dal", "jak", "sad", "les", "kde", "jede", "ale", "hledal",
                                          "sedla", "jedle", "kluk", "hrad", "dluh", "sud", "skal",
                                          "lak"};
  int words = 0, withNewLetter = 0;
  for (const std::string& line : lines) {
    EXPECT_LE(line.size(), 40u);
    for (const std::string& w : course_builder::SplitWords(line)) {
      EXPECT_TRUE(typeable.count(w)) << w;
      ++words;
      withNewLetter += w.find_first_of("ei") != std::string::npos;
    }
  }
  EXPECT_GT(withNewLetter * 2, words);
  // The same sources give the same lesson.
  EXPECT_EQ(Build().lessons[5].lines, lines);
}

TEST_F(CourseBuilderTest, DrillLettersCanBeChosen) {
  WriteCourse(10);
  WriteRaw("slova/a.txt", "dal jak sad les kde jede ale hledal kluk hrad dluh sud\n");
  bodies_[9] = "@slova 6 u\n";
  const Course course = Build();
  ASSERT_TRUE(course.problems.empty()) << AllProblems(course);
  int words = 0, withU = 0;
  for (const std::string& line : course.lessons[9].lines) {
    for (const std::string& w : course_builder::SplitWords(line)) {
      ++words;
      withU += w.find('u') != std::string::npos;
    }
  }
  EXPECT_GT(withU * 2, words);
}

// The builder as a teacher runs it.
int RunBuilder(const std::filesystem::path& source, const std::filesystem::path& output,
               const std::filesystem::path& log, const std::string& options = "--jen-format") {
  const std::string command = std::string("'") + COURSE_BUILDER_EXE + "' " + options + " '" + source.string() +
                              "' '" + output.string() + "' >'" + log.string() + "' 2>&1";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(CourseBuilderTest, ProgramWritesTheFileOrRefusesAndKeepsTheOldOne) {
  WriteCourse(10);
  const Course course = Build();
  const auto output = root_ / "out" / "Cviceni.VX2";
  std::filesystem::create_directories(output.parent_path());
  EXPECT_EQ(RunBuilder(root_, output, root_ / "log.txt"), 0) << ReadFileBytes(root_ / "log.txt");
  EXPECT_EQ(ReadFileBytes(output), course_builder::ExerciseFileBytes(course.lessons));

  bodies_[0] = "|fj ř\n";
  Flush();
  EXPECT_EQ(RunBuilder(root_, output, root_ / "log.txt"), 1);
  EXPECT_NE(ReadFileBytes(root_ / "log.txt").find("'ř' (lekce 28)"), std::string::npos) << ReadFileBytes(root_ / "log.txt");
  EXPECT_EQ(ReadFileBytes(output), course_builder::ExerciseFileBytes(course.lessons));
  EXPECT_FALSE(std::filesystem::exists(output.string() + ".tmp"));
}

TEST_F(CourseBuilderTest, ProgramRefusesACourseThatMissesTheCourseFigures) {
  // Well formed, but lesson 2 never practises s and l.
  WriteCourse(10);
  Flush();
  const auto output = root_ / "Cviceni.VX2";
  EXPECT_EQ(RunBuilder(root_, output, root_ / "log.txt", ""), 1);
  const std::string log = ReadFileBytes(root_ / "log.txt");
  EXPECT_NE(log.find("lekce 2: zavádí 's', ale píše ho jen 0krát"), std::string::npos) << log;
  EXPECT_FALSE(std::filesystem::exists(output));
  // The report shows the figures all the same.
  EXPECT_EQ(RunBuilder(root_, output, root_ / "log.txt", "--report"), 1);
  EXPECT_NE(ReadFileBytes(root_ / "log.txt").find("Nové znaky"), std::string::npos);
}

}  // namespace
