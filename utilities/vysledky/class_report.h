// The class report: what one HTML page shows about a class directory and
// every class its stables file lists, gathered with the functions tutor
// shows the same figures with (points, limits, completion estimate, hall
// of fame, stables standings). report_page.h turns it into the page.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "course_data/attempt_stats.h"
#include "course_data/hall_of_fame.h"
#include "course_data/lesson_results.h"
#include "rules/stable_standings.h"
#include "utilities/vysledky/class_records.h"
#include "utilities/vysledky/pupil_history.h"

namespace vysledky {

struct PupilReport {
  char slot = 'A';
  std::string name;       // UTF-8, trailing blanks removed
  int lessonsPassed = 0;  // complete blocks, as the ranking counts them
  int64_t points = 0;     // the ranking's points over those lessons
  std::string estimate;   // UTF-8, as the main screen's status line says it
  int64_t estimateOrder = 0;  // sorts the estimates: done first, none last
  int64_t total = 0;      // the hall of fame's total
  int hallPlace = course_data::kOutsideHallOfFame;  // the place it would take now
  std::vector<course_data::PassedLesson> lessons;
  // The limits of each lesson in lessons (empty when the course is unknown).
  std::vector<course_data::LessonLimitValues> limits;
  PupilHistory history;  // from "Pisar_X.hist", when there is one
};

struct ClassReport {
  std::string title;      // UTF-8: the stable's name, else the directory
  std::string directory;  // UTF-8, as the stables file names it ("." for the start)
  bool reachable = true;
  int lessonCount = 0;    // 0 when the course could not be read
  std::string courseNote;  // UTF-8: why the limits and estimates are missing
  std::vector<PupilReport> pupils;  // the ranking's order: points, then slot
  std::vector<ReadFailure> failures;
  std::vector<ConfusedPair> confused;  // the class's histories together
};

struct Report {
  std::string madeAt;     // UTF-8, "31. 12. 2026 10:15"
  std::string directory;  // UTF-8, the full path of the start directory
  std::vector<ClassReport> classes;
  bool hallShown = false;
  std::string hallNote;   // UTF-8: a default or unreadable list
  course_data::HallOfFameList hall{};
  bool stablesShown = false;
  std::string stablesNote;  // UTF-8: why the comparison is missing
  rules::StablesComparison stables;
};

// Reads the current directory: its own class when it has records or no
// stables file, and every class of the stables file "staje.vx2". The
// course of a class (lesson count, limits, line counts) comes from its
// Setup.VX2 and exercise index as tutor finds them; an index that is
// missing is built as tutor builds it. today gives the estimates.
Report GatherReport(int year, int month, int day, int hour, int minute);

// vysledky --html [adresář]: the page on out, messages on err; the exit
// code (a record that cannot be read gives its run-time error number, as
// the CSV does, after the page).
int RunReport(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

// The PDF could not be made: no browser, or it failed.
inline constexpr int kExitNoPdf = 2;
// vysledky --pdf SOUBOR [adresář]: the page printed on A4 by a headless
// Chromium into SOUBOR (UTF-8 on disk), a line on out when it is done.
int RunPrintedReport(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace vysledky
