// Damaged and random exercise files and indexes: the course either loads
// the lessons the file holds or ends through Terminate or a run-time
// error; a lesson never overruns the lesson buffer, and neither file is
// changed by reading it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "course_data/course_fault.h"
#include "course_data/exercises.h"
#include "course_data/lesson_buffer.h"
#include "platform/errors.h"
#include "platform/headless/headless.h"
#include "tests/robustness/random_input.h"
#include "tests/support/course_files.h"
#include "tests/support/temp_dir.h"

namespace {

using course_data::ExerciseLibrary;
using course_data::LessonLines;
using course_data::LessonState;
using course_data::OwnLessonFiles;

constexpr uint8_t kUnwritten = 0xEE;

// The library's screens are not under test here.
course_data::ExerciseProgress& Quiet() {
  static course_data::SilentProgress silent;
  return silent;
}

enum class End { kNormal, kTerminated, kRunError };

struct Outcome {
  End end = End::kNormal;
  int runError = 0;
  std::string other;  // anything else that escaped
};

// Runs f on p; Terminate shows its screen and then waits for a key the
// script does not hold.
template <typename F>
Outcome Attempt(platform::HeadlessPlatform& p, F&& f) {
  Outcome o;
  try {
    f();
  } catch (const platform::RunError& e) {
    o.end = End::kRunError;
    o.runError = e.code();
  } catch (const course_data::CourseFault&) {
    o.end = End::kTerminated;
  } catch (const platform::ScriptExhausted&) {
    o.end = End::kTerminated;
    if (p.RowText(1).rfind("VX II: termynated", 0) != 0) o.other = "waited for a key: " + p.RowText(1);
  } catch (const platform::ProgramExit&) {
    o.end = End::kTerminated;
  } catch (const std::exception& e) {
    o.other = e.what();
  } catch (...) {
    o.other = "an exception of another kind";
  }
  return o;
}

// The lines of a text file as the course reads them: up to the first code
// 26; CR LF, a lone CR and a lone LF each end a line; a last line without
// an end counts when it holds anything.
std::vector<std::string> TextLines(const std::string& bytes) {
  const std::string_view text = std::string_view(bytes).substr(0, bytes.find('\x1a'));
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
  }
  return lines;
}

bool IsSeparator(const std::string& line) { return line.rfind("---", 0) == 0; }
bool IsClosing(const std::string& line) {
  return line.size() > 4 && (line.substr(4, 3) == "end" || line.substr(4, 3) == "kon");
}

// What an exercise file holds: the lessons between its separators, and
// whether the course accepts it.
struct CourseModel {
  bool accepted = false;
  std::vector<std::vector<std::string>> lessons;
  std::vector<std::string> separators;  // the one that starts each lesson
};
CourseModel ModelOf(const std::string& bytes) {
  CourseModel m;
  const std::vector<std::string> lines = TextLines(bytes);
  bool fits = !lines.empty() && IsSeparator(lines[0]);
  std::vector<std::string>* open = nullptr;
  for (const std::string& line : lines) {
    if (IsSeparator(line)) {
      if (open && open->size() > 255) fits = false;
      m.lessons.emplace_back();
      m.separators.push_back(line);
      open = &m.lessons.back();
    } else if (open) {
      open->push_back(line);
    }
  }
  // What follows the last separator is no lesson.
  if (!m.lessons.empty()) {
    m.lessons.pop_back();
    m.separators.pop_back();
  }
  m.accepted = fits && m.lessons.size() >= 10 && m.lessons.size() <= 236;
  return m;
}

class ExercisesRandom : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    block_.reset(new uint8_t[LessonLines::kBytes]);  // exactly the buffer's size
  }

  // Loads a lesson of the kind into a buffer of unwritten bytes; checks
  // that no line is longer than a buffer line and that nothing was written
  // after the last line loaded.
  Outcome Load(platform::HeadlessPlatform& p, char kind, int lessonNo) {
    std::fill_n(block_.get(), LessonLines::kBytes, kUnwritten);
    lesson = LessonState{static_cast<uint8_t>(lessonNo), 77, ""};
    const Outcome o = Attempt(p, [&] {
      course_data::LoadLessonText(Quiet(), library, kind, lesson, LessonLines(block_.get()), own);
    });
    if (o.end != End::kNormal) return o;
    EXPECT_LE(lesson.lessonTitle.size(), 14u);
    const LessonLines view(block_.get());
    for (int n = 1; n <= lesson.lastLine; ++n) EXPECT_LE(view.Line(n).size(), 67u) << "line " << n;
    static const std::string unwritten(LessonLines::kBytes, static_cast<char>(kUnwritten));
    const size_t from = static_cast<size_t>(lesson.lastLine) * LessonLines::kLineBytes;
    EXPECT_EQ(std::memcmp(block_.get() + from, unwritten.data(), LessonLines::kBytes - from), 0)
        << "written after line " << int{lesson.lastLine};
    return o;
  }
  std::vector<std::string> Loaded() const {
    const LessonLines view(block_.get());
    std::vector<std::string> lines;
    for (int n = 1; n <= lesson.lastLine; ++n) lines.emplace_back(view.Line(n));
    return lines;
  }

  // A course of lessons of short, long, dashed and blank lines.
  static std::string RandomCourse(RandomInput& r) {
    std::vector<Lesson> lessons(static_cast<size_t>(r.Int(8, 30)));
    for (Lesson& l : lessons) {
      l.title = r.Chance(80) ? "Lekce " + std::to_string(r.Int(1, 99)) : r.TextBytes(static_cast<size_t>(r.Int(0, 30)));
      const int lines = r.Chance(5) ? r.Int(250, 260) : r.Int(0, 9);
      for (int k = 0; k < lines; ++k) {
        switch (r.Int(0, 5)) {
          case 0: l.lines.push_back(""); break;
          case 1: l.lines.push_back(std::string(static_cast<size_t>(r.Int(60, 300)), 'x')); break;
          case 2: l.lines.push_back("-" + r.TextBytes(static_cast<size_t>(r.Int(0, 70)))); break;
          default: l.lines.push_back(r.TextBytes(static_cast<size_t>(r.Int(0, 80)))); break;
        }
      }
    }
    std::string text = Course(lessons, r.Chance(50) ? "--- end" : "--- konec");
    if (r.Chance(90)) std::replace(text.begin(), text.end(), '\x1a', 'z');
    return text;
  }

  ExerciseLibrary library;
  LessonState lesson;
  OwnLessonFiles own;
  std::unique_ptr<uint8_t[]> block_;
};

// The index is built from the file: the course takes exactly the files
// that keep to the format, and every lesson holds the lines the file has
// between its separators.
TEST_F(ExercisesRandom, BuiltIndexGivesTheLessonsOfTheFile) {
  int accepted = 0, refused = 0;
  for (uint32_t seed = 1; seed <= 120; ++seed) {
    RandomInput r(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::filesystem::remove("Cvic_idx.VX2");
    std::string course = RandomCourse(r);
    if (r.Chance(70)) course = r.Mutate(course, r.Int(1, 8));
    if (r.Chance(5)) course = r.TextBytes(static_cast<size_t>(r.Int(0, 3000)));
    WriteRaw("Cviceni.VX2", course);
    const CourseModel model = ModelOf(course);

    platform::HeadlessPlatform p;
    library = ExerciseLibrary{};
    const Outcome built = Attempt(p, [&] { course_data::LoadExerciseIndex(Quiet(), library, ".\\"); });
    ASSERT_EQ(built.other, "");
    if (!model.accepted) {
      ++refused;
      EXPECT_EQ(FileContent("Cviceni.VX2"), course) << "the exercise file was changed";
      EXPECT_EQ(built.end, End::kTerminated);
      EXPECT_FALSE(Exists("Cvic_idx.VX2")) << "a refused file left an index";
      continue;
    }
    ++accepted;
    ASSERT_EQ(built.end, End::kNormal);
    ASSERT_EQ(library.lessonCount, model.lessons.size());

    bool closedBefore = false;  // a closing separator before the lesson shifts the titles
    for (size_t l = 1; l <= model.lessons.size(); ++l) {
      SCOPED_TRACE("lesson " + std::to_string(l));
      const bool checkTitle = !closedBefore;
      closedBefore = closedBefore || IsClosing(model.separators[l - 1]);
      if (!r.Chance(15) && l != model.lessons.size()) continue;
      const bool next = r.Chance(30);
      ASSERT_EQ(Load(p, next ? 'D' : 'O', static_cast<int>(next ? l - 1 : l)).end, End::kNormal);
      EXPECT_EQ(lesson.lessonNo, l);
      std::vector<std::string> expected = model.lessons[l - 1];
      for (std::string& line : expected) line.resize(std::min<size_t>(line.size(), 67));
      EXPECT_EQ(Loaded(), expected);
      if (!next && checkTitle && !IsClosing(model.separators[l - 1])) {
        const std::string& separator = model.separators[l - 1];
        EXPECT_EQ(lesson.lessonTitle, separator.size() > 4 ? separator.substr(4, 14) : "");
      }
    }
    // Past the last lesson there are no lines.
    EXPECT_EQ(Load(p, 'O', static_cast<int>(model.lessons.size()) + 1).end, End::kNormal);
    EXPECT_EQ(lesson.lastLine, 0);
    EXPECT_EQ(FileContent("Cviceni.VX2"), course) << "the exercise file was changed";
  }
  EXPECT_GT(accepted, 30);
  EXPECT_GT(refused, 15);
}

// The shipped course, larger than one read-ahead block, damaged a little.
TEST_F(ExercisesRandom, ShippedCourseDamaged) {
  const std::string shipped = FileContent(std::filesystem::path(VX_SOURCE_DIR) / "data" / "Cviceni.VX2");
  ASSERT_GT(shipped.size(), 300000u);
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    RandomInput r(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::filesystem::remove("Cvic_idx.VX2");
    const std::string course = r.Mutate(shipped, r.Int(1, 6));
    WriteRaw("Cviceni.VX2", course);
    const CourseModel model = ModelOf(course);

    platform::HeadlessPlatform p;
    library = ExerciseLibrary{};
    const Outcome built = Attempt(p, [&] { course_data::LoadExerciseIndex(Quiet(), library, ".\\"); });
    ASSERT_EQ(built.other, "");
    ASSERT_EQ(built.end, model.accepted ? End::kNormal : End::kTerminated);
    if (!model.accepted) continue;
    ASSERT_EQ(library.lessonCount, model.lessons.size());
    for (int k = 0; k < 3; ++k) {
      const int l = k == 0 ? static_cast<int>(model.lessons.size()) : r.Int(1, static_cast<int>(model.lessons.size()));
      SCOPED_TRACE("lesson " + std::to_string(l));
      ASSERT_EQ(Load(p, 'O', l).end, End::kNormal);
      std::vector<std::string> expected = model.lessons[static_cast<size_t>(l - 1)];
      for (std::string& line : expected) line.resize(std::min<size_t>(line.size(), 67));
      EXPECT_EQ(Loaded(), expected);
    }
  }
}

// An index from elsewhere is taken as it stands. A clean list of line
// counts loads a lesson of 0..255 lines and ends the program for any other
// count; a damaged index gives any lesson, ends the program or is a
// run-time error, and never overruns the buffer.
// An index of any content is taken as it stands when it agrees with
// itself, and rebuilt from the course when it does not (a build cut
// short, a hand-edited count beyond a lesson).
TEST_F(ExercisesRandom, IndexOfAnyContent) {
  RandomInput courseSource(99);
  const std::string course = RandomCourse(courseSource);
  WriteRaw("Cviceni.VX2", course);
  std::string built;  // the course's own index
  {
    platform::HeadlessPlatform p;
    library = ExerciseLibrary{};
    ASSERT_EQ(Attempt(p, [&] { course_data::LoadExerciseIndex(Quiet(), library, ".\\"); }).end, End::kNormal);
    built = FileContent("Cvic_idx.VX2");
  }
  const uint8_t builtCount = library.lessonCount;
  int clean = 0, rebuilt = 0;
  for (uint32_t seed = 1; seed <= 120; ++seed) {
    RandomInput r(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::vector<int> counts(static_cast<size_t>(r.Int(1, 20)));
    for (int& c : counts) c = r.Chance(80) ? r.Int(0, 12) : r.Pick({-3, -1, 254, 255, 256, 1000, 2000000000});
    std::vector<std::string> titles(counts.size());
    for (std::string& t : titles) t = r.TextBytes(static_cast<size_t>(r.Int(0, 20)));
    std::string index = Index(counts, titles);
    const int kind = r.Int(0, 9);
    const bool isClean = kind < 4;
    if (kind >= 4 && kind < 8) index = r.Mutate(index, r.Int(1, 6));
    if (kind == 8) index = r.TextBytes(static_cast<size_t>(r.Int(0, 300)));
    if (kind == 9) index = r.Bytes(static_cast<size_t>(r.Int(0, 300)));
    WriteRaw("Cvic_idx.VX2", index);

    platform::HeadlessPlatform p;
    library = ExerciseLibrary{};
    const Outcome taken = Attempt(p, [&] { course_data::LoadExerciseIndex(Quiet(), library, ".\\"); });
    ASSERT_EQ(taken.other, "");
    ASSERT_EQ(taken.end, End::kNormal) << "an index is taken or rebuilt";
    EXPECT_EQ(FileContent("Cviceni.VX2"), course) << "the exercise file was changed";
    const bool kept = FileContent("Cvic_idx.VX2") == index;
    if (isClean) {
      // (A title holding a line end or code 26 changes the lines it has.)
      const bool agrees = std::all_of(counts.begin(), counts.end(), [](int c) { return c >= 0 && c <= 255; }) &&
                          TextLines(index).size() >= 3 + counts.size();
      EXPECT_EQ(kept, agrees) << "a clean index is kept exactly when it agrees with itself";
    }
    if (!kept) {
      ++rebuilt;
      EXPECT_EQ(FileContent("Cvic_idx.VX2"), built) << "an index is kept or rebuilt whole";
      EXPECT_EQ(library.lessonCount, builtCount);
      continue;
    }

    const int tries = r.Int(1, 4);
    for (int t = 0; t < tries; ++t) {
      const int l = r.Int(0, static_cast<int>(counts.size()) + 2);
      const char kind2 = r.Pick({'O', 'D', 'O', '?'});
      SCOPED_TRACE(std::string("kind ") + kind2 + ", lesson " + std::to_string(l));
      const Outcome o = Load(p, kind2, l);
      ASSERT_EQ(o.other, "");
      if (o.end == End::kRunError) {
        EXPECT_EQ(o.runError, 106);
      }
      if (!isClean || kind2 == '?') continue;
      ++clean;
      const int target = kind2 == 'D' ? (l + 1) % 256 : l;
      int64_t before = 0;
      for (int k = 1; k < target && k <= static_cast<int>(counts.size()); ++k) before += counts[static_cast<size_t>(k - 1)];
      const int64_t lines = target >= 1 && target <= static_cast<int>(counts.size()) ? counts[static_cast<size_t>(target - 1)] : 0;
      if (lines < 0 || lines > 255 || before < 0) {
        EXPECT_EQ(o.end, End::kTerminated);
      } else {
        ASSERT_EQ(o.end, End::kNormal);
        EXPECT_EQ(lesson.lastLine, target == 0 ? 0 : lines);
      }
    }
    EXPECT_EQ(FileContent("Cvic_idx.VX2"), index) << "the index was changed";
  }
  EXPECT_GT(clean, 20);
  EXPECT_GT(rebuilt, 20);
}

}  // namespace
