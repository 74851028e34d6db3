#include "rules/stable_standings.h"

#include <algorithm>

#include "course_data/course_fault.h"
#include "course_data/exercises.h"
#include "course_data/stables.h"
#include "course_data/typist_record.h"
#include "platform/dos_directory.h"
#include "platform/errors.h"
#include "platform/pascal_format.h"
#include "platform/retry.h"
#include "rules/lesson_points.h"

namespace rules {
namespace {

constexpr size_t kStableLineLength = 30;
constexpr size_t kNameLength = 30;
constexpr std::string_view kIndexName = "cvic_idx.vx2";
constexpr uint8_t kOwnBlank = 0xFF;

// The stable's lesson count: its own index, else the start directory's
// (startCount), else an index built here for it. The course of the
// program keeps its own values: the build fills a library of its own.
int64_t StableLessonCount(course_data::ExerciseProgress& progress, int64_t startCount) {
  if (const int64_t own = course_data::IndexLessonCount(kIndexName); own >= 0) return own;
  if (startCount >= 0) return startCount;
  course_data::ExerciseLibrary library;
  // A load that met another workstation's build has shown the collision.
  platform::RetryAtOnce(
      platform::kTryUntilDone,
      [&] {
        course_data::LoadExerciseIndex(progress, library, ".\\");
        return library.indexHeldElsewhere;
      },
      platform::AskedAgain);
  const int64_t built = course_data::IndexLessonCount(library.indexPath);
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
    if (course_data::HasBonusStart(lines)) {
      // Such a typist counts as having passed the whole course.
      sum += course_data::StartBonus(lines);
      lessons += lessonCount;
    }
    for (size_t i = course_data::kFirstBlockLine; i + 1 < lines.size(); i += 4) {
      ++lessons;
      sum += LessonPoints(course_data::BlockAt(lines, i));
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
  const int64_t startCount = course_data::IndexLessonCount(kIndexName);
  StablesComparison result;
  course_data::StableVisit visit;
  for (const std::string& line : lines) {
    if (static_cast<int>(result.stables.size()) >= kMaxStables) break;
    if (!visit.Enter(line)) {
      if (!line.empty()) result.unreachable.push_back(line);
      continue;
    }
    int64_t lessonCount = 0;
    try {
      lessonCount = StableLessonCount(progress, startCount);
    } catch (const course_data::CourseFault&) {
      // A class set up without its course yet is no reason to end the program.
      result.unreadable.push_back(line);
      continue;
    } catch (const platform::RunError&) {
      result.unreadable.push_back(line);
      continue;
    }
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

}  // namespace rules
