#include "evaluation/stables_comparison.h"

#include <algorithm>

#include "course_data/exercises.h"
#include "course_data/stables.h"
#include "course_data/typist_record.h"
#include "evaluation/lesson_points.h"
#include "platform/cp852.h"
#include "platform/dos_files.h"
#include "platform/errors.h"
#include "platform/pascal_format.h"
#include "screen_kit/screen_kit.h"

namespace evaluation {
namespace {

using platform::dos::TextFile;

constexpr size_t kStableLineLength = 30;
constexpr size_t kNameLength = 30;
constexpr std::string_view kIndexName = "cvic_idx.vx2";
constexpr uint8_t kOwnBlank = 0xFF;

void WriteAt(platform::TextScreen& s, int col, int row, std::string_view text) {
  s.GotoXY(col, row);
  s.Write(text);
}

// The lesson count of a course from its index: one value per lesson on
// line 2. -1 when there is no index to open.
int64_t IndexLessonCount(std::string_view path) {
  TextFile index{std::string(path)};
  if (index.TryReset() != 0) return -1;
  index.ReadLn();
  int64_t values = 0;
  bool inValue = false;
  while (!index.Eoln()) {
    for (const char c : index.Read(255)) {
      if (c != ' ' && !inValue) ++values;
      inValue = c != ' ';
    }
  }
  index.Close();
  return values;
}

// The stable's lesson count: its own index, else the start directory's
// (startCount), else an index built here for it. The course of the
// program keeps its own values: the build fills a library of its own.
int64_t StableLessonCount(course_data::ExerciseProgress& progress, int64_t startCount) {
  if (const int64_t own = IndexLessonCount(kIndexName); own >= 0) return own;
  if (startCount >= 0) return startCount;
  course_data::ExerciseLibrary library;
  do course_data::LoadExerciseIndex(progress, library, ".\\");
  while (library.retryFlag);
  const int64_t built = IndexLessonCount(library.indexPath);
  return built >= 0 ? built : 0;
}

// The own stable's name, altered so that it stays told apart from another
// stable of the same visible name.
std::string OwnStableName(std::string name) {
  std::replace(name.begin(), name.end(), ' ', static_cast<char>(kOwnBlank));
  if (name.size() < kNameLength) name += ' ';
  return name;
}

// Typists, lessons and points of the records in the current directory.
StableStanding ScoreStable(int64_t lessonCount) {
  StableStanding stable;
  int64_t sum = 0, lessons = 0;
  for (char slot = course_data::kFirstSlot; slot <= course_data::kLastSlot; ++slot) {
    std::vector<std::string> lines;
    try {
      lines = course_data::ReadRecordLines(course_data::RecordFileName(slot));
    } catch (const platform::RunError&) {
      continue;  // no such typist, or a record that cannot be read
    }
    ++stable.typists;
    if (HasBonusStart(lines)) {
      // Such a typist counts as having passed the whole course.
      sum += StartBonus(lines);
      lessons += lessonCount;
    }
    for (size_t i = kFirstBlockLine; i + 1 < lines.size(); i += 4) {
      ++lessons;
      sum += LessonPoints(BlockAt(lines, i));
    }
  }
  stable.pointsPerLesson =
      lessons == 0 ? 0 : platform::RoundHalfEven(static_cast<double>(sum) / static_cast<double>(lessons));
  stable.lessonsPerTypist =
      stable.typists == 0
          ? 0
          : platform::RoundHalfEven(static_cast<double>(lessons) / static_cast<double>(stable.typists));
  return stable;
}

}  // namespace

StablesComparison CompareStables(course_data::ExerciseProgress& progress, std::string_view dataDirFull) {
  const std::vector<std::string> lines =
      course_data::ReadStablesLines(course_data::kStablesFileName, kStableLineLength);
  const int64_t startCount = IndexLessonCount(kIndexName);
  StablesComparison result;
  course_data::StableVisit visit;
  for (const std::string& line : lines) {
    if (static_cast<int>(result.stables.size()) >= kMaxStables) break;
    if (!visit.Enter(line)) {
      if (!line.empty()) result.unreachable.push_back(line);
      continue;
    }
    const int64_t lessonCount = StableLessonCount(progress, startCount);
    StableStanding stable = ScoreStable(lessonCount);
    stable.name = course_data::StableName(line);
    if (platform::dos::GetDir() == dataDirFull) {
      stable.own = true;
      stable.name = OwnStableName(stable.name);
    }
    result.stables.push_back(std::move(stable));
  }
  visit.Return();
  std::stable_sort(result.stables.begin(), result.stables.end(),
                   [](const StableStanding& a, const StableStanding& b) {
                     return a.pointsPerLesson > b.pointsPerLesson;
                   });
  return result;
}

void ShowStablesComparison(platform::Platform& p, course_data::ExerciseProgress& progress, std::string& startDir,
                           std::string_view dataDirFull) {
  platform::TextScreen& s = p.screen;
  s.FullWindow();
  s.ClrScr();
  s.TextColor(8);
  WriteAt(s, 40, 12, "\xD7\xCF");
  WriteAt(s, 40, 13, "\xD0\xD1");
  kit::ParkCursor(p);

  startDir = platform::dos::GetDir();
  const StablesComparison comparison = CompareStables(progress, dataDirFull);

  kit::DrawFrame(p, 2, 1, 79, 25, 8, 15);
  s.ClrScr();
  s.FullWindow();
  s.TextColor(0);
  WriteAt(s, 44, 2, platform::Cp("počet          v průměru"));
  WriteAt(s, 8, 3, platform::Cp("Název stáje                         borců      lekcí       bodů/lek."));
  s.TextColor(8);
  std::string rule;
  for (int i = 0; i < 76; ++i) rule += '\xC4';
  WriteAt(s, 3, 4, rule);
  for (int place = 1; place <= kMaxStables; ++place)
    WriteAt(s, 4, place + 4, platform::IntStr(place, 2) + ".");

  int row = 5;
  for (size_t i = 0; i < comparison.stables.size(); ++i, ++row) {
    const StableStanding& stable = comparison.stables[i];
    if (stable.own) {
      s.TextColor(15);
      WriteAt(s, 4, row, platform::IntStr(static_cast<int64_t>(i + 1), 2) + ".");
    }
    WriteAt(s, 8, row, stable.name);
    WriteAt(s, 45, row, platform::IntStr(stable.typists, 2));
    WriteAt(s, 56, row, platform::IntStr(stable.lessonsPerTypist, 3));
    WriteAt(s, 70, row, platform::IntStr(stable.pointsPerLesson, 3));
    s.TextColor(8);
  }
  // The stables that could not be visited, unranked, while rows are left.
  for (size_t i = 0; i < comparison.unreachable.size() && row <= 4 + kMaxStables; ++i, ++row) {
    const std::string& line = comparison.unreachable[i];
    const std::string name = course_data::StableName(line);
    WriteAt(s, 4, row, "   ");
    WriteAt(s, 8, row, name.empty() ? course_data::StableDirectory(line) : name);
    WriteAt(s, 45, row, platform::Cp("adresář nelze otevřít"));
  }
  kit::ParkCursor(p);
  kit::WaitKey(p);
}

}  // namespace evaluation
