#include "evaluation/ranking.h"

#include <algorithm>
#include <cctype>

#include "course_data/record_lines.h"
#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/errors.h"
#include "platform/pascal_format.h"
#include "rules/lesson_points.h"
#include "screen_kit/screen_kit.h"

namespace evaluation {
namespace {

constexpr int kShownPlaces = 10;

std::string RecordPath(std::string_view dataDir, char slot) {
  return std::string(dataDir) + course_data::RecordFileName(slot);
}

bool SameSlot(char a, char b) {
  return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
}

using kit::WriteAt;

}  // namespace

LessonRanking RankLesson(std::string_view dataDir, char typistLetter) {
  const std::vector<std::string> own = course_data::ReadRecordLines(RecordPath(dataDir, typistLetter));
  const int64_t n = static_cast<int64_t>(own.size());
  LessonRanking ranking;
  ranking.lessonsCompared = course_data::CompletedLessons(own);

  for (char slot = course_data::kFirstSlot; slot <= course_data::kLastSlot; ++slot) {
    const bool current = SameSlot(slot, typistLetter);
    std::vector<std::string> lines;
    if (current) {
      lines = own;
    } else {
      try {
        lines = course_data::ReadRecordLines(RecordPath(dataDir, slot));
      } catch (const platform::RunError&) {
        continue;  // missing, held elsewhere or unreadable: not in the race
      }
      // Only typists at most one line behind take part.
      if (static_cast<int64_t>(lines.size()) < n - 1) continue;
    }
    ranking.entries.push_back(
        {course_data::RecordName(lines, true), slot, rules::PointsOfLessons(lines, ranking.lessonsCompared)});
  }
  std::stable_sort(ranking.entries.begin(), ranking.entries.end(),
                   [](const RankingEntry& a, const RankingEntry& b) { return a.points > b.points; });
  return ranking;
}

void ShowLessonRanking(platform::Platform& p, std::string_view dataDir, char typistLetter) {
  const LessonRanking ranking = RankLesson(dataDir, typistLetter);
  platform::TextScreen& s = p.screen;
  s.TextColor(0);
  WriteAt(s, 73, 12, platform::IntStr(ranking.lessonsCompared, 2));
  if (ranking.lessonsCompared == 0) {
    s.TextColor(8);
    WriteAt(s, 61, 16, platform::Cp("N E N Í   C O"));
    WriteAt(s, 61, 18, platform::Cp("  Ř A D I T"));
    WriteAt(s, 61, 20, "    : - )");
    return;
  }
  const int shown = std::min<int>(kShownPlaces, static_cast<int>(ranking.entries.size()));
  for (int place = 1; place <= shown; ++place) {
    const RankingEntry& entry = ranking.entries[place - 1];
    const int row = place + 13;
    s.TextColor(0);
    if (SameSlot(entry.slot, typistLetter)) {
      s.TextColor(15);
      WriteAt(s, 56, row, platform::IntStr(place, 2) + ".");
    }
    WriteAt(s, 60, row, entry.name);
    WriteAt(s, 70, row, platform::IntStr(entry.points, 5));
  }
}

void FindBestTypist(BestTypist& best) {
  // The search reads the lines of a block up to 20 characters.
  constexpr size_t kBlockLineLimit = 20;
  for (char slot = course_data::kFirstSlot; slot <= course_data::kLastSlot; ++slot) {
    std::vector<std::string> lines;
    try {
      lines = course_data::ReadRecordLines(course_data::RecordFileName(slot));
    } catch (const platform::RunError&) {
      continue;
    }
    int64_t sum = course_data::StartBonus(lines), lessons = 0;
    for (size_t i = course_data::kFirstBlockLine; i + 1 < lines.size(); i += 4) {
      ++lessons;
      sum += rules::LessonPoints(rules::ReadLessonValues(course_data::BlockAt(lines, i), kBlockLineLimit),
                                 rules::HalfRounding::kAwayFromZero);
    }
    const int64_t average = lessons == 0 ? 0 : sum / lessons;
    if (average > best.score) {
      best.name = course_data::RecordName(lines, true);
      best.score = average;
    }
  }
}

}  // namespace evaluation
