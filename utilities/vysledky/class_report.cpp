#include "utilities/vysledky/class_report.h"

#include <algorithm>

#include "course_data/configuration.h"
#include "course_data/course_fault.h"
#include "course_data/exercises.h"
#include "course_data/record_lines.h"
#include "course_data/stables.h"
#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/errors.h"
#include "platform/helper_program.h"
#include "platform/pascal_format.h"
#include "platform/retry.h"
#include "platform/wall_clock.h"
#include "rules/completion_estimate.h"
#include "rules/lesson_limits.h"
#include "rules/lesson_points.h"
#include "utilities/vysledky/class_results.h"
#include "utilities/vysledky/directory_argument.h"
#include "utilities/vysledky/report_page.h"

namespace vysledky {
namespace {

using platform::ToUtf8;
using platform::dos::NameLeadsSomewhere;

constexpr std::string_view kSetupName = "Setup.VX2";
// Another workstation building the index is waited for, briefly.
constexpr int kIndexTries = 50;
constexpr int kIndexPauseMs = 20;
// The start-up search reads stables lines this long.
constexpr size_t kStablesLineLength = 80;
// Sorts after every month.
constexpr int64_t kNoEstimateOrder = 999999;

// The course a class is judged by, found as tutor finds it with dataDir.
struct Course {
  course_data::Configuration config;
  int lessonCount = 0;
  std::vector<int64_t> lineCounts;
  std::string note;  // UTF-8
};

Course ReadCourse(const std::string& dataDir) {
  Course course;
  try {
    // Without a Setup.VX2 tutor would make one with the defaults; the
    // report takes the defaults and makes nothing.
    if (NameLeadsSomewhere(dataDir + std::string(kSetupName)) || NameLeadsSomewhere(std::string(kSetupName))) {
      course_data::ReadConfiguration(course.config, dataDir);
      course.config.setupFile.reset();
    }
    course_data::SilentProgress progress;
    course_data::ExerciseLibrary library;
    platform::Retry(
        platform::RetryPlan{kIndexTries, kIndexPauseMs},
        [&] {
          course_data::LoadExerciseIndex(progress, library, dataDir);
          return library.indexHeldElsewhere;
        },
        platform::AskedAgain, platform::SleepMs);
    if (library.indexHeldElsewhere) {
      course.note = "Index lekcí právě sestavuje jiná stanice; limity a odhady chybí.";
      return course;
    }
    course.lessonCount = library.lessonCount;
    course.lineCounts = course_data::LessonLineCounts(library);
  } catch (const course_data::CourseFault& e) {
    course.lessonCount = 0;
    course.note = "Kurz nelze přečíst (" + ToUtf8(e.Message()) + "); limity a odhady chybí.";
  } catch (const platform::RunError& e) {
    course.lessonCount = 0;
    course.note = "Kurz nelze přečíst (" + ToUtf8(e.Report()) + "); limity a odhady chybí.";
  }
  return course;
}

PupilReport Pupil(const ClassRecord& record, const Course& course, const course_data::HallOfFameList* hall,
                  const platform::Date& today) {
  PupilReport pupil;
  pupil.slot = record.slot;
  pupil.name = ToUtf8(course_data::RecordName(record.lines, true));
  pupil.lessonsPassed = course_data::CompletedLessons(record.lines);
  pupil.points = rules::PointsOfLessons(record.lines, pupil.lessonsPassed);
  pupil.total = rules::TypistTotal(record.lines);
  if (hall != nullptr) pupil.hallPlace = course_data::HallOfFamePlace(*hall, pupil.total);
  pupil.lessons = course_data::PassedLessons(record.lines);
  if (course.lessonCount > 0) {
    const std::string startLine = record.lines.size() > 2 ? record.lines[2].substr(0, 10) : std::string();
    const int passed = std::min(pupil.lessonsPassed, course.lessonCount);
    const rules::CompletionEstimate e =
        rules::EstimateCompletion(startLine, course.lineCounts, course.lessonCount, passed, today);
    pupil.estimate = ToUtf8(rules::EstimateText(e.month, e.year));
    if (e.month >= 1 && e.month <= 12) pupil.estimateOrder = (e.year >= 80 ? 1900 : 2000) * 12 + e.year * 12 + e.month;
    else pupil.estimateOrder = e.month == rules::kCourseDone ? 0 : kNoEstimateOrder;
    for (const course_data::PassedLesson& lesson : pupil.lessons)
      pupil.limits.push_back(rules::LessonLimits(lesson.lesson, course.lessonCount, course.config));
  } else {
    pupil.estimate = "?";
    pupil.estimateOrder = kNoEstimateOrder;
  }
  return pupil;
}

ClassReport ReadClass(const std::string& dataDir, const course_data::HallOfFameList* hall,
                      const platform::Date& today) {
  ClassReport report;
  const Course course = ReadCourse(dataDir);
  report.lessonCount = course.lessonCount;
  report.courseNote = course.note;
  std::vector<const PupilHistory*> histories;
  for (const ClassRecord& record : ReadClassRecords(dataDir, report.failures)) {
    report.pupils.push_back(Pupil(record, course, hall, today));
    report.pupils.back().history = ReadPupilHistory(dataDir, record.slot);
  }
  for (const PupilReport& p : report.pupils) histories.push_back(&p.history);
  report.confused = ClassConfusions(histories);
  // The ranking's order: more points first, equal points in slot order.
  std::stable_sort(report.pupils.begin(), report.pupils.end(),
                   [](const PupilReport& a, const PupilReport& b) { return a.points > b.points; });
  return report;
}

bool HasRecords(const std::string& dataDir) {
  for (char slot = course_data::kFirstSlot; slot <= course_data::kLastSlot; ++slot)
    if (NameLeadsSomewhere(dataDir + course_data::RecordFileName(slot))) return true;
  return false;
}

std::string TwoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }

void Help(std::FILE* out) {
  std::fputs(
      "Použití: vysledky --html [adresář]\n"
      "\n"
      "Vypíše přehled třídy jako jednu stránku HTML (UTF-8, grafy v SVG, bez skriptů\n"
      "z cizích zdrojů): tabulku písařů, graf každého písaře proti limitům lekcí,\n"
      "síň slávy a se souborem staje.vx2 každou třídu, kterou jmenuje, a porovnání stájí.\n"
      "Bez adresáře platí aktuální adresář.\n"
      "\n"
      "Příklad: vysledky --html /srv/psani > prehled.html\n"
      "Návratový kód: 0 hotovo, 1 nepoužitelné argumenty, jinak číslo běhové chyby\n"
      "záznamu, který nešel přečíst (stránka je vypsána a záznam v ní jmenován).\n",
      out);
}

}  // namespace

Report GatherReport(int year, int month, int day, int hour, int minute) {
  Report report;
  report.madeAt = std::to_string(day) + ". " + std::to_string(month) + ". " + std::to_string(year) + " " +
                  TwoDigits(hour) + ":" + TwoDigits(minute);
  // The directory as the teacher names it on this machine (names on disk
  // are UTF-8 already).
  report.directory = platform::CurrentDirectory();
  platform::Date today;
  today.year = year;
  today.month = month;
  today.day = day;

  const std::string hallPath(course_data::kHallOfFameFileName);
  const course_data::HallOfFameList* hall = nullptr;
  try {
    const int code = course_data::TryReadHallOfFame(hallPath, report.hall);
    if (code == 0) {
      report.hallShown = true;
    } else if (code == platform::dos::kFileNotFound) {
      report.hall = course_data::DefaultHallOfFame();
      report.hallShown = true;
      report.hallNote = "Soubor HOF.VX2 zatím není: výchozí seznam, se kterým jej tutor založí.";
    } else {
      report.hallNote = "Soubor HOF.VX2 nelze otevřít (chyba " + std::to_string(code) + ").";
    }
  } catch (const platform::RunError& e) {
    report.hallNote = "Soubor HOF.VX2 nelze přečíst: " + ToUtf8(e.Report());
  }
  if (report.hallShown) hall = &report.hall;

  const bool stablesFile = NameLeadsSomewhere(std::string(course_data::kStablesFileName));
  if (!stablesFile || HasRecords(".\\")) {
    ClassReport own = ReadClass(".\\", hall, today);
    own.title = stablesFile ? "Adresář " + report.directory : report.directory;
    own.directory = ".";
    report.classes.push_back(std::move(own));
  }
  if (!stablesFile) return report;

  try {
    for (const std::string& line : course_data::ReadStablesLines(course_data::kStablesFileName, kStablesLineLength)) {
      const std::string dir = course_data::StableDirectory(line);
      if (dir.empty()) continue;
      ClassReport stable;
      {
        course_data::StableVisit visit;
        stable.reachable = visit.Enter(line);
      }
      if (stable.reachable) stable = ReadClass(".\\" + dir + "\\", hall, today);
      stable.title = ToUtf8(course_data::StableName(line));
      if (stable.title.empty()) stable.title = ToUtf8(dir);
      stable.directory = ToUtf8(dir);
      report.classes.push_back(std::move(stable));
    }
    course_data::SilentProgress progress;
    report.stables = rules::CompareStables(progress, "");
    report.stablesShown = true;
  } catch (const course_data::CourseFault& e) {
    report.stablesNote = "Porovnání stájí nelze sestavit: " + ToUtf8(e.Message());
  } catch (const platform::RunError& e) {
    report.stablesNote = "Porovnání stájí nelze sestavit: " + ToUtf8(e.Report());
  }
  return report;
}

namespace {

// The page of the class directory args name, its unreadable records named
// on err; the exit code they give goes into code. A help or an argument
// that cannot be used gives the exit code to end with instead.
std::optional<int> MakePage(const std::vector<std::string>& args, void (*help)(std::FILE*), std::FILE* out,
                            std::FILE* err, std::string& page, int& code) {
  std::optional<platform::dos::SavedDirectory> start;
  if (const std::optional<int> answer = EnterDirectoryArgument(args, help, out, err, start)) return answer;
  const platform::LocalMoment now = platform::LocalNow();
  const Report report =
      GatherReport(now.date.year, now.date.month, now.date.day, now.time.hour, now.time.minute);
  (void)start->TryReturn();
  page = ReportPage(report);
  code = kExitDone;
  for (const ClassReport& c : report.classes) {
    for (const ReadFailure& f : c.failures) {
      std::fprintf(err, "vysledky: %s/%s: %s\n", c.directory.c_str(), f.fileName.c_str(), f.report.c_str());
      if (code == kExitDone) code = f.code;
    }
  }
  return std::nullopt;
}

void PdfHelp(std::FILE* out) {
  std::fputs(
      "Použití: vysledky --pdf SOUBOR [adresář]\n"
      "\n"
      "Zapíše přehled třídy (jako vysledky --html) k tisku na A4 do SOUBORU PDF:\n"
      "nejdřív tabulka třídy, pak každý písař na své stránce. Tiskne Chromium bez\n"
      "okna: chromium v PATH, nebo jeho cesta v proměnné VX_CHROMIUM.\n"
      "\n"
      "Příklad: vysledky --pdf 3A.pdf /srv/psani/3A\n"
      "Návratový kód: 0 hotovo, 1 nepoužitelné argumenty, 2 PDF nevzniklo, jinak\n"
      "číslo běhové chyby záznamu, který nešel přečíst.\n",
      out);
}

}  // namespace

int RunReport(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  std::string page;
  int code = kExitDone;
  if (const std::optional<int> answer = MakePage(args, Help, out, err, page, code)) return *answer;
  const bool written = std::fwrite(page.data(), 1, page.size(), out) == page.size() && std::fflush(out) == 0;
  if (!written) throw platform::RunError(101, "Write HTML");
  return code;
}

int RunPrintedReport(const std::vector<std::string>& args, std::FILE* out, std::FILE* err) {
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    PdfHelp(out);
    return kExitDone;
  }
  if (args.empty() || args[0].empty() || args[0].front() == '-') {
    PdfHelp(err);
    return kExitBadArguments;
  }
  // The file name as the shell gave it, made absolute before the class
  // directory is entered.
  const std::string pdf = platform::AbsolutePath(platform::ToUtf8(args[0]));
  const std::string browser =
      platform::FindHelperProgram("VX_CHROMIUM", {"chromium", "chromium-browser", "google-chrome"});
  if (browser.empty()) {
    std::fputs(
        "vysledky: PDF tiskne Chromium bez okna a to jsem nenašel (chromium v PATH, nebo cesta\n"
        "v proměnné VX_CHROMIUM); stránku k tisku dá i vysledky --html.\n",
        err);
    return kExitNoPdf;
  }
  std::string page;
  int code = kExitDone;
  if (const std::optional<int> answer = MakePage({args.begin() + 1, args.end()}, PdfHelp, out, err, page, code))
    return *answer;
  const platform::PrivateTempDir work;
  const std::string html = work.WriteFile("prehled.html", page);
  std::vector<std::string> argv = {browser,
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--user-data-dir=" + work.Path() + "/profil",
                                   "--no-pdf-header-footer",
                                   "--print-to-pdf=" + pdf,
                                   "file://" + html};
  // Chromium refuses to start as root without it; pupils' accounts keep the sandbox.
  if (platform::RunsAsRoot()) argv.insert(argv.begin() + 1, "--no-sandbox");
  if (platform::RunHelperProgram(argv) != 0 || !platform::IsNonEmptyFile(pdf)) {
    std::fprintf(err, "vysledky: Chromium (%s) PDF %s nevytiskl.\n", browser.c_str(), pdf.c_str());
    return kExitNoPdf;
  }
  std::fprintf(out, "vysledky: přehled k tisku je v %s\n", pdf.c_str());
  return code;
}

}  // namespace vysledky
