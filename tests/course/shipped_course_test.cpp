// The course that ships with the program: data/Cviceni.VX2 is what the
// builder makes from data/course, it has the form the program reads, and
// it teaches every character before it uses it.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "course_data/char_table.h"
#include "course_data/exercises.h"
#include "course_data/lesson_buffer.h"
#include "platform/cp852.h"
#include "platform/headless/headless.h"
#include "tests/support/temp_dir.h"
#include "tools/course_builder/char_rules.h"
#include "tools/course_builder/course_figures.h"
#include "tools/course_builder/course_source.h"

namespace {

// Checks the exercise file from several sides: its bytes against a fresh build from the sources,
// and its lessons, split by a small parser here, against the character table, the guides and the
// program's own loader. The parsed file is shared by the tests, made on first use and only read
// afterwards, so the tests can run in any order. The loader runs on a copy in a temporary
// directory, because loading creates an index file.
const std::filesystem::path kRepo = VX_SOURCE_DIR;
const std::filesystem::path kShipped = kRepo / "data" / "Cviceni.VX2";

struct ParsedLesson {
  std::string title;
  std::vector<std::string> lines;
};

// The exercise file read the way the program reads it, independently of
// the builder.
struct ParsedFile {
  std::vector<ParsedLesson> lessons;
  // Once set it stays set: later lines only raise linesAfterClosing.
  bool closed = false;
  int linesBeforeFirstSeparator = 0;
  int linesAfterClosing = 0;
  // Cleared by a lone CR or LF inside a line and by a last line without CR LF.
  bool onlyCrLf = true;
};

// For example, "--- Title", "fj" and "--- end", each with CR LF, give one lesson "Title" with the
// line "fj", and closed is true. Empty input gives no lessons and stays unclosed.
ParsedFile Parse(const std::string& bytes) {
  ParsedFile file;
  size_t pos = 0;
  while (pos < bytes.size()) {
    const size_t end = bytes.find("\r\n", pos);
    std::string line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    // The split is at CR LF pairs, so a CR or LF still inside the line has no partner.
    if (end == std::string::npos || line.find_first_of("\r\n") != std::string::npos) {
      file.onlyCrLf = false;
    }
    pos = end == std::string::npos ? bytes.size() : end + 2;
    // Tested before the separator, so that a separator after the closing one counts as a stray
    // line and opens no lesson.
    if (file.closed) {
      ++file.linesAfterClosing;
    } else if (line.compare(0, 3, "---") == 0) {
      // The size test keeps substr from throwing on a bare "---". Three characters decide, so "---
      // konec" closes the file too.
      const std::string key = line.size() > 4 ? line.substr(4, 3) : "";
      if (key == "end" || key == "kon") {
        file.closed = true;
      } else {
        file.lessons.push_back({line.size() > 4 ? line.substr(4, 14) : "", {}});
      }
    } else if (file.lessons.empty()) {
      ++file.linesBeforeFirstSeparator;
    } else {
      file.lessons.back().lines.push_back(line);
    }
  }
  return file;
}

// The static is initialised on the first call, so the file is read and parsed once, and the
// reference stays valid for the tests that follow.
const ParsedFile& Shipped() {
  static const ParsedFile file = Parse(ReadFileBytes(kShipped));
  return file;
}

TEST(ShippedCourse, IsExactlyWhatTheBuilderMakesFromTheSources) {
  const course_builder::Course course =
      course_builder::ReadCourse(kRepo / "data" / "course", course_builder::ProgramCharRules());
  for (const std::string& problem : course.problems) ADD_FAILURE() << problem;
  const std::string built = course_builder::ExerciseFileBytes(course.lessons);
  const std::string shipped = ReadFileBytes(kShipped);
  // Finds the first differing byte for the message. If one file is the beginning of the other,
  // this is the shorter one's length: 90 for equal starts of 90 and 100 bytes.
  size_t differ = 0;
  while (differ < built.size() && differ < shipped.size() && built[differ] == shipped[differ]) ++differ;
  EXPECT_TRUE(built == shipped) << "rebuild data/Cviceni.VX2: it differs from the sources at byte "
                                << differ << " (built " << built.size() << " bytes, shipped "
                                << shipped.size() << ")";
}

TEST(ShippedCourse, HasTheFormOfAnExerciseFile) {
  const ParsedFile& file = Shipped();
  EXPECT_TRUE(file.onlyCrLf);
  EXPECT_TRUE(file.closed);
  EXPECT_EQ(file.linesBeforeFirstSeparator, 0);
  EXPECT_EQ(file.linesAfterClosing, 0);
  // The program accepts 10..236; the default course, its reading lessons
  // split to fit a school period, has over 200.
  EXPECT_GE(file.lessons.size(), 200u);
  EXPECT_LE(file.lessons.size(), 236u);
  for (size_t i = 0; i < file.lessons.size(); ++i) {
    const ParsedLesson& lesson = file.lessons[i];
    SCOPED_TRACE("lesson " + std::to_string(i + 1) + " " + platform::ToUtf8(lesson.title));
    EXPECT_FALSE(lesson.title.empty());
    // A title is characters 5-18 of its separator: nothing may follow.
    EXPECT_LE(lesson.title.size(), 14u);
    EXPECT_GE(lesson.lines.size(), 1u);
    EXPECT_LE(lesson.lines.size(), 255u);
    for (const std::string& line : lesson.lines) {
      // Code page 852 has one byte per character, so size() counts characters; ToUtf8 serves only
      // the message.
      EXPECT_LE(line.size(), 67u) << platform::ToUtf8(line);
      EXPECT_FALSE(line.empty());
      EXPECT_NE(line.front(), ' ') << platform::ToUtf8(line);
      EXPECT_NE(line.back(), ' ') << platform::ToUtf8(line);
    }
  }
}

// The README and the teacher's guide give the number of lessons.
TEST(ShippedCourse, TheGuidesGiveItsNumberOfLessons) {
  const std::string count = std::to_string(Shipped().lessons.size());
  const struct {
    const char* file;
    // The group captures the number and the words around it find the sentence, so rewording a
    // guide means changing its pattern here.
    std::regex said;
  } guides[] = {
      {"README.md", std::regex("([0-9]+) lessons, about")},
      {"docs/ucitel.md", std::regex("Cviceni.VX2` má ([0-9]+) lekcí")},
  };
  for (const auto& g : guides) {
    std::ifstream in(kRepo / g.file, std::ios::binary);
    // The match keeps iterators into this string, so it has to outlive m.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, g.said)) << g.file;
    EXPECT_EQ(m[1].str(), count) << g.file;
  }
}

TEST(ShippedCourse, EveryLessonUsesOnlyCharactersTaughtByThen) {
  const course_data::CharTable& table = course_data::BuiltInCharTable();
  const ParsedFile& file = Shipped();
  for (size_t i = 0; i < file.lessons.size(); ++i) {
    const int number = static_cast<int>(i) + 1;
    // A set, so that a character is reported once per lesson however often it occurs.
    std::set<unsigned char> bad;
    for (const std::string& line : file.lessons[i].lines) {
      // Unsigned, because letters above 127 would be negative indexes where char is signed.
      for (unsigned char c : line) {
        // Lesson 0 marks a character no lesson teaches. One taught in lesson 28 is bad in lesson
        // 27 and fine from 28 on; the space is exempt.
        if (c != ' ' && (table[c].lesson == 0 || table[c].lesson > number)) bad.insert(c);
      }
    }
    for (unsigned char c : bad) {
      ADD_FAILURE() << "lesson " << number << " uses " << platform::ToUtf8(std::string(1, c))
                    << ", taught in lesson " << int(table[c].lesson);
    }
  }
}

TEST(ShippedCourse, EveryLessonPractisesTheCharactersItIntroduces) {
  const course_data::CharTable& table = course_data::BuiltInCharTable();
  const ParsedFile& file = Shipped();
  // Starts after the space. The counter is an int because an unsigned char would never reach 256.
  for (int c = 33; c < 256; ++c) {
    const int introducedIn = table[c].lesson;
    // Characters that are never taught, or taught beyond the last lesson, have no lesson to look
    // in.
    if (introducedIn == 0 || introducedIn > static_cast<int>(file.lessons.size())) continue;
    bool used = false;
    for (const std::string& line : file.lessons[introducedIn - 1].lines) {
      used = used || line.find(static_cast<char>(c)) != std::string::npos;
    }
    EXPECT_TRUE(used) << "lesson " << introducedIn << " introduces "
                      << platform::ToUtf8(std::string(1, static_cast<char>(c)))
                      << " but never uses it";
  }
}

// Adds up the table's strokes for each character; line ends add nothing. Characters of 1, 1 and 2
// strokes make 4.
int Keystrokes(const ParsedLesson& lesson) {
  const course_data::CharTable& table = course_data::BuiltInCharTable();
  int total = 0;
  for (const std::string& line : lesson.lines) {
    for (unsigned char c : line) total += table[c].strokes;
  }
  return total;
}

TEST(ShippedCourse, LessonsGrowFromShortBeginnerLessons) {
  const ParsedFile& file = Shipped();
  // Twenty lessons keep the first ten and the last ten apart, and the index from the end below
  // cannot wrap around.
  ASSERT_GE(file.lessons.size(), 20u);
  // At 60 keystrokes a minute a beginner finishes a first lesson in
  // about ten minutes.
  int first = 0, last = 0;
  for (size_t i = 0; i < 10; ++i) {
    const int strokes = Keystrokes(file.lessons[i]);
    // At 60 a minute, 400 strokes take just under seven minutes and 1000 just under seventeen.
    EXPECT_GE(strokes, 400) << "lesson " << i + 1;
    EXPECT_LE(strokes, 1000) << "lesson " << i + 1;
    first += strokes;
    // Counts back from the end: of 210 lessons, i = 0 takes index 209 and i = 9 index 200.
    last += Keystrokes(file.lessons[file.lessons.size() - 1 - i]);
  }
  // The last lessons hold what one school period allows, about 2,000
  // characters: well over twice a beginner's lesson.
  EXPECT_GT(last, 2 * first);
}

// The rules the builder keeps for a good course (new keys practised,
// digits, punctuation and capitals kept in use, lessons within a school
// period) hold for the shipped sources.
TEST(ShippedCourse, MeetsTheCourseFigures) {
  const course_builder::CharRules rules = course_builder::ProgramCharRules();
  const course_builder::Course course = course_builder::ReadCourse(kRepo / "data" / "course", rules);
  // Figures are measured only for a course that was read without problems.
  ASSERT_TRUE(course.problems.empty());
  for (const std::string& problem :
       course_builder::CheckCourseFigures(course_builder::MeasureCourse(course.lessons, rules))) {
    ADD_FAILURE() << problem;
  }
}

TEST(ShippedCourse, IsAsLargeAsTheClassicCourses) {
  const auto size = std::filesystem::file_size(kShipped);
  EXPECT_GE(size, 300u * 1000u);
  EXPECT_LE(size, 450u * 1024u);
}

// The program's own exercise library builds the index of the shipped
// file and loads every lesson as the file holds it.
class ShippedCourseInTheProgram : public TempDirTest {
 protected:
  void SetUp() override {
    // The base class goes first: root_, where the copy goes, is its directory.
    TempDirTest::SetUp();
    std::filesystem::copy_file(kShipped, root_ / "Cviceni.VX2");
  }
};

TEST_F(ShippedCourseInTheProgram, BuildsTheIndexAndLoadsEveryLesson) {
  const ParsedFile& file = Shipped();
  platform::HeadlessPlatform p;
  course_data::ExerciseLibrary library;
  // The memory behind lines: it has to outlive lines and keep its size, since a reallocation would
  // move it.
  std::vector<uint8_t> block(course_data::LessonLines::kBytes);
  const course_data::LessonLines lines(block.data());
  course_data::OwnLessonFiles own;
  std::vector<ParsedLesson> loaded;
  size_t nextLessonLines = 0;
  int nextLessonNo = 0;
  course_data::SilentProgress quiet;
  const platform::HeadlessRun run = platform::RunHeadless(p, [&](platform::Platform&) {
    // Loads again for as long as the library reports the index as held elsewhere.
    do {
      course_data::LoadExerciseIndex(quiet, library, ".\\");
    } while (library.indexHeldElsewhere);
    for (size_t i = 0; i < library.lessonCount; ++i) {
      course_data::LessonState lesson;
      // Set before the call, as 'O' loads the lesson with this number. Up to 236 lessons fit the
      // byte.
      lesson.lessonNo = static_cast<uint8_t>(i + 1);
      course_data::LoadLessonText(quiet, library, 'O', lesson, lines, own);
      ParsedLesson got{lesson.lessonTitle, {}};
      // Lines are numbered from 1 to lastLine inclusive. They are copied out here because the next
      // load reuses the same block.
      for (int n = 1; n <= lesson.lastLine; ++n) got.lines.emplace_back(lines.Line(n));
      loaded.push_back(got);
    }
    // After no lesson completed, the next lesson is the first.
    course_data::LessonState next;
    course_data::LoadLessonText(quiet, library, 'D', next, lines, own);
    nextLessonNo = next.lessonNo;
    nextLessonLines = next.lastLine;
    return 0;
  });
  ASSERT_EQ(run.exitCode, 0) << run.runErrorReport;
  EXPECT_FALSE(run.scriptExhausted);
  EXPECT_TRUE(std::filesystem::exists("Cvic_idx.VX2"));
  EXPECT_EQ(library.lessonCount, file.lessons.size());
  // Fatal, because the loop below indexes both lists by the same i.
  ASSERT_EQ(loaded.size(), file.lessons.size());
  for (size_t i = 0; i < loaded.size(); ++i) {
    SCOPED_TRACE("lesson " + std::to_string(i + 1));
    EXPECT_EQ(loaded[i].title, file.lessons[i].title);
    EXPECT_EQ(loaded[i].lines, file.lessons[i].lines);
  }
  EXPECT_EQ(nextLessonNo, 1);
  EXPECT_EQ(nextLessonLines, file.lessons.front().lines.size());
}

}  // namespace
