#include "attempt/attempt_driver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "attempt/history_drill.h"
#include "attempt/leftovers.h"
#include "attempt/measures.h"
#include "attempt/typing_engine.h"
#include "attempt/typing_screen.h"
#include "course_data/exercises.h"
#include "course_data/typist_history.h"
#include "course_data/typist_record.h"
#include "evaluation/hall_of_fame.h"
#include "platform/cp852.h"
#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/pascal_format.h"
#include "platform/trimmed.h"
#include "rules/lesson_limits.h"
#include "rules/pass_rule.h"
#include "screen_kit/progress_screen.h"
#include "screen_kit/screen_kit.h"
#include "screen_kit/termination.h"

namespace attempt {
namespace {

using platform::Cp;
using platform::Platform;

using platform::key::kEnter, platform::key::kEsc;

// Speeds of the five typists of the estimates.
constexpr int kLevelSpeed[5] = {70, 120, 190, 260, 310};

using kit::WriteColouredAt;

// A line of a box from its first inside column.
void Line(platform::TextScreen& s, int row, std::string_view utf8, int colour) {
  WriteColouredAt(s, 1, row, colour, Cp(utf8));
}

std::string CtrlBackspaceLabel() { return Cp("<^") + static_cast<char>(kArrowLeft) + Cp("─>"); }

// A notice in a raised box in the middle of the screen until a key.
void ShowNotice(Platform& p, std::string_view utf8First, const std::string& cp852Second) {
  platform::TextScreen& scr = p.screen;
  kit::OpenBox(p, 6, 9, 75, 14, kit::kRaised);
  scr.TextBackground(LGR);
  scr.ClrScr();
  WriteColouredAt(scr, 2, 2, BLK, Cp(utf8First));
  WriteColouredAt(scr, 2, 3, DGR, cp852Second);
  WriteColouredAt(scr, 2, 4, DGR, Cp("Pokračujte libovolnou klávesou."));
  scr.FullWindow();
  kit::ParkCursor(p);
  kit::WaitKey(p);
}

void ShowResultRefused(Platform& p, course_data::AppendOutcome why) {
  const char* reason = why == course_data::AppendOutcome::kRecordGone
                           ? "Záznam písaře byl mezitím smazán."
                       : why == course_data::AppendOutcome::kOtherTypist
                           ? "Pozici mezitím obsadil jiný písař."
                           : "Záznam mezitím pokročil jinde (jiná stanice, učitel).";
  ShowNotice(p, " VÝSLEDEK NEBYL ZAPSÁN", Cp(reason));
}

void ShowWeakSpotsSkipped(Platform& p, const std::string& path, int code, bool recorded) {
  ShowNotice(p, recorded ? " Výsledek je zapsán, jen cvičení ze slabých míst nelze uložit:"
                         : " Cvičení ze slabých míst nelze uložit:",
             path + Cp(" (chyba ") + platform::IntStr(code) + ")");
}

// Appends the result of a next lesson typed to its end, for the typist
// and lesson it was typed for; while another workstation holds the record
// the collision shows and the append is tried again. Told to stop
// meanwhile, or unable to write the record, the program keeps the attempt
// in the leftovers, to be recorded by the next attempt at the lesson. The
// leftovers go once the result is in.
course_data::AppendOutcome RecordResult(AttemptState& s, const AttemptEnv& env) {
  const std::string recordPath = s.typist.dataDir + course_data::RecordFileName(s.typist.typistLetter);
  const course_data::RecordOwner owner{s.typist.loginName, s.typist.loginStartDate, s.lesson.lessonNo - 1,
                                       env.exercises.lessonCount};
  const bool passed = rules::IsPassed(s.measures, s.limits);
  course_data::AppendOutcome outcome;
  try {
    outcome = kit::RetryAfterCollisions(
        env.platform, [&] { return course_data::TryAppendResult(recordPath, s.measures, passed, owner); },
        [](course_data::AppendOutcome o) { return o == course_data::AppendOutcome::kHeldElsewhere; });
  } catch (...) {
    try {
      WriteFinishedLeftovers(s);
      (void)TryWriteWeakSpotLesson(s);
    } catch (const platform::RunError&) {
      // The reason the program ends is the first failure.
    }
    throw;
  }
  if (outcome == course_data::AppendOutcome::kAppended) DeleteLeftovers(s);
  return outcome;
}

std::string HistoryPath(const AttemptState& s) { return s.typist.dataDir + course_data::HistoryFileName(s.typist.typistLetter); }

// Adds the attempt to the typist's history under the record's lock,
// waiting out a classmate who holds the record; a history that cannot
// take it is said in a notice and costs nothing else.
void WriteHistory(AttemptState& s, const AttemptEnv& env) {
  Platform& p = env.platform;
  const platform::Date today = p.Today();
  const platform::TimeOfDay now = p.Time();
  const course_data::AttemptFigures figures{s.charStats, s.confusions, s.measures,
                                            rules::IsPassed(s.measures, s.limits), s.lessonKind,
                                            s.lessonKind == 'T' ? 0 : s.lesson.lessonNo};
  const course_data::HistoryEntry entry =
      course_data::HistoryEntryOf(figures, today.year, today.month, today.day, now.hour, now.minute);
  const course_data::RecordOwner owner{s.typist.loginName, s.typist.loginStartDate, 0, env.exercises.lessonCount};
  const std::string recordPath = s.typist.dataDir + course_data::RecordFileName(s.typist.typistLetter);
  const course_data::HistoryWrite written = kit::RetryAfterCollisions(
      p, [&] { return course_data::TryAppendHistory(recordPath, HistoryPath(s), owner, entry); },
      [](const course_data::HistoryWrite& w) { return w.outcome == course_data::HistoryOutcome::kHeldElsewhere; });
  switch (written.outcome) {
    case course_data::HistoryOutcome::kSetAside:
      ShowNotice(p, " Historie písaře byla poškozená, začíná nová.", Cp("Původní je uložena jako ") + written.aside);
      break;
    case course_data::HistoryOutcome::kKept:
    case course_data::HistoryOutcome::kFailed:
      ShowNotice(p, " Historii písaře nelze zapsat, výsledek pokusu platí.",
                 HistoryPath(s) + Cp(" (chyba ") + platform::IntStr(written.code) + ")");
      break;
    default:
      break;
  }
}

// The weak-spot lesson: from the history when it has taught characters to
// drill, else from the weak spots of this attempt. Returns 0 or the DOS
// error that kept the file from being written.
int WritePracticeLesson(const AttemptState& s, const AttemptEnv& env) {
  const course_data::History history = course_data::ReadHistory(HistoryPath(s));
  if (history.state == course_data::HistoryState::kRead) {
    const int taught = TaughtLesson(history.entries);
    const std::string drill =
        HistoryDrill(course_data::WeakestCharacters(history.entries),
                     TaughtWords(env.exercises.exercisePath, taught, env.keyboard.charTable), env.keyboard.charTable,
                     taught);
    if (!drill.empty()) return TryWritePracticeText(s, drill);
  }
  return TryWriteWeakSpotLesson(s);
}

}  // namespace

bool FewForm(int n) { return n >= 2 && n <= 4; }

void DrawStatusScreen(Platform& p) {
  platform::TextScreen& s = p.screen;
  s.FullWindow();
  s.TextBackground(LGR);
  s.TextColor(DGR);
  s.ClrScr();
  kit::DrawBox(p, 2, 1, 79, 25, kit::kSunken);
  kit::DrawBox(p, 5, 2, 76, 4, kit::kRaised, [](platform::TextScreen& w) {
    Line(w, 1, " STATUS:  Veškeré informace potřebné pro opisování nahrány do paměti.", BLK);
  });
  kit::DrawBox(p, 5, 5, 60, 19, kit::kRaised, [](platform::TextScreen& w) {
    Line(w, 1, " Lekce k opisování:                │ Délka:     řádek", DGR);
    Line(w, 2, " ────────────────────────────────────────────────────", DGR);
    Line(w, 3, " ODHAD ČASOVÉ NÁROČNOSTI:", BLK);
    Line(w, 5, " Naprostý začátečník (70 úh./min.) ........... minut", DGR);
    Line(w, 7, " Začátečník (120 úh./min.) ................... minut", DGR);
    Line(w, 9, " Středně pokročilý (190 úh./min.) ............ minut", DGR);
    Line(w, 11, " Pokročilý (260 úh./min.) .................... minut", DGR);
    Line(w, 13, " Ultra pokročilý :-) (310 úh./min.) .......... minut", DGR);
  });
  kit::DrawBox(p, 63, 5, 76, 9, kit::kRaised, [](platform::TextScreen& w) {
    Line(w, 1, " JDU NA TO!", BLK);
    Line(w, 2, " ──────────", DGR);
    Line(w, 3, "  <Enter>", DGR);
  });
  kit::DrawBox(p, 63, 10, 76, 14, kit::kRaised, [](platform::TextScreen& w) {
    Line(w, 1, " Vzdávám se", BLK);
    Line(w, 2, " ──────────", DGR);
    Line(w, 3, "   <Esc>", DGR);
  });
  kit::DrawBox(p, 63, 15, 76, 19, kit::kRaised, [](platform::TextScreen& w) {
    Line(w, 1, " !! BOSS !!", BLK);
    Line(w, 2, " ──────────", DGR);
    w.GotoXY(1, 3);
    w.Write("   " + CtrlBackspaceLabel());
  });
  kit::DrawBox(p, 5, 20, 76, 24, kit::kRaised, [](platform::TextScreen& w) {
    Line(w, 1, " <Enter> ... ihned začnete opisovat text cvičení (a co taky jiného?)", DGR);
    Line(w, 2, " <Esc>   ... návrat do hlavního menu s možností výběru nové aktivity", DGR);
    w.GotoXY(1, 3);
    w.Write(" " + CtrlBackspaceLabel() + Cp("   ... okamžitý návrat do DOSu (šéf/maminka za dveřmi) ... ;-)"));
  });
}

void PrepareAttempt(AttemptState& s, const AttemptEnv& env) {
  Platform& p = env.platform;
  platform::TextScreen& scr = p.screen;
  course_data::AttemptCounters& c = s.counters;
  c = {};
  s.firstLine = 1;
  for (int code = 32; code <= 255; ++code) s.charStats[code] = {};
  s.confusions.Clear();
  s.measures = {};
  s.leftoversDiscarded = false;
  if (s.lessonKind == 'D') ReadLeftovers(s);

  const int lastLine = s.lesson.lastLine;
  scr.FullWindow();
  WriteColouredAt(scr, 26, 6, BLK, s.lesson.lessonTitle);
  // A resumption beyond the last line has no line left to type.
  const int lines = std::max(0, lastLine - s.firstLine + 1);
  WriteColouredAt(scr, 50, 6, BLK, platform::IntStr(lines, 3));
  if (s.firstLine > 1) WriteColouredAt(scr, 32, 6, BLK, Cp(" (pokr.)"));
  if (FewForm(lines)) WriteColouredAt(scr, 57, 6, DGR, "ky");
  if (s.leftoversDiscarded)
    WriteColouredAt(scr, 6, 9, LRD, Cp(" Uložené přerušení je poškozené: začíná se 1. řádkem."));

  for (int n = s.firstLine; n <= lastLine; ++n) {
    const std::string_view line = env.lessonLines.Line(n);
    if (line.empty()) continue;
    const std::string trimmed(platform::Trimmed(line));
    env.lessonLines.SetLine(n, trimmed);
    for (char ch : trimmed) c.textKeystrokes += KeystrokesOf(env.keyboard.charTable, static_cast<uint8_t>(ch));
    if (env.configuration.joinLines) c.textKeystrokes += 1;
  }

  for (int k = 1; k <= 5; ++k) {
    const int64_t minutes = platform::RoundHalfEven(static_cast<double>(c.textKeystrokes) / kLevelSpeed[k - 1]);
    const std::string number = " " + platform::IntStr(minutes);
    WriteColouredAt(scr, 52 - static_cast<int>(number.size()), 8 + 2 * k, BLK, number);
    WriteColouredAt(scr, 58, 8 + 2 * k, DGR, minutes == 1 ? "a" : FewForm(static_cast<int>(minutes)) ? "y" : " ");
  }

  s.limits = rules::LessonLimits(s.lesson.lessonNo, env.exercises.lessonCount, env.configuration);
  const double keystrokes = static_cast<double>(c.textKeystrokes) + c.attemptKeystrokes;
  // Only the errors-left gauge reads the allowance: more than 255 shows as 255.
  const double allowed = std::trunc(keystrokes * s.limits.maxErrorPct / 100);
  s.allowedErrors = static_cast<uint8_t>(std::clamp(allowed, 0.0, 255.0));
  const double perSecond = std::max<int>(1, s.limits.minSpeed) / 60.0;
  s.timeLimitS = static_cast<int32_t>(std::min<int64_t>(platform::RoundHalfEven(keystrokes / perSecond), INT32_MAX));
  kit::ParkCursor(p);
}

evaluation::ResultsInput ResultsInputOf(const AttemptState& s, const AttemptEnv& env) {
  evaluation::ResultsInput results{env.keyboard.charTable, s.charStats};
  results.confusions = &s.confusions;
  results.attemptKeystrokes = s.counters.attemptKeystrokes;
  results.measures = s.measures;
  results.limits = s.limits;
  results.lessonNo = s.lesson.lessonNo;
  results.lessonKind = s.lessonKind;
  results.storedRecommendation = s.typist.recommendedLesson;
  results.recordPath = s.typist.dataDir + course_data::RecordFileName(s.typist.typistLetter);
  return results;
}

evaluation::VerdictInput VerdictInputOf(const AttemptState& s, const AttemptEnv& env) {
  evaluation::VerdictInput verdict;
  verdict.typistName = s.typist.typistName;
  verdict.estimateMonth = s.typist.estimateMonth;
  verdict.estimateYear = s.typist.estimateYear;
  verdict.lessonNo = s.lesson.lessonNo;
  verdict.lessonCount = env.exercises.lessonCount;
  verdict.lessonTitle = s.lesson.lessonTitle;
  verdict.measures = s.measures;
  verdict.limits = s.limits;
  verdict.attemptAborted = s.counters.attemptAborted;
  verdict.recordPath = s.typist.dataDir + course_data::RecordFileName(s.typist.typistLetter);
  return verdict;
}

void RunAttempt(AttemptState& s, const AttemptEnv& env, AttemptScreens& screens) {
  Platform& p = env.platform;
  s.recordLost = false;
  course_data::LoadLessonText(env.progress, env.exercises, s.lessonKind, s.lesson, env.lessonLines, OwnFilesOf(s, env));
  s.lesson.lessonTitle =
      course_data::LoadLessonTitle(env.exercises, s.lessonKind, s.lesson.lessonNo, OwnFilesOf(s, env));
  DrawStatusScreen(p);
  PrepareAttempt(s, env);

  p.DropKeys();
  for (;;) {
    const uint8_t key = p.ReadKey();
    if (key == kEnter) break;
    if (key == kEsc) {
      s.counters.attemptAborted = true;
      return;
    }
    if (key == kit::kCtrlBackspace) kit::TerminateByUser(p);
  }

  p.screen.FullWindow();
  p.screen.ClrScr();
  DrawTypingScreen(p);
  if (env.keyboard.keyboardPictureLines > 0) DrawKeyboardPicture(p, env.keyboard);
  TypeLesson(s, env);

  const bool aborted = s.counters.attemptAborted;
  if (aborted && s.lessonKind == 'D') WriteLeftovers(s);
  s.forceVariation = true;
  ComputeMeasures(s);
  // The result before the practice file: a weak-spot file that cannot be
  // written costs no recorded lesson.
  const course_data::AppendOutcome recorded =
      s.lessonKind == 'D' && !aborted ? RecordResult(s, env) : course_data::AppendOutcome::kAppended;
  const bool refused = recorded != course_data::AppendOutcome::kAppended;
  if (refused) {
    ShowResultRefused(p, recorded);
    s.recordLost = recorded != course_data::AppendOutcome::kLessonMovedOn;
  } else {
    if (!aborted) WriteHistory(s, env);
    if (const int code = WritePracticeLesson(s, env))
      ShowWeakSpotsSkipped(p, WeakSpotFileName(s), code, s.lessonKind == 'D' && !aborted);
  }

  evaluation::ResultsInput results = ResultsInputOf(s, env);
  // A refused result leaves the record as it is: no recommendation either.
  results.openedAfterAttempt = !refused;
  evaluation::ShowResults(p, results, screens.results);
  if (screens.results.recommendationStored) s.typist.recommendedLesson = screens.results.weakestLesson;
  p.video.blink = true;
  if (refused) {
    // Verdict, ranking and hall of fame would stand on a record that is
    // not this attempt's.
    if (!s.recordLost) s.typist.analysisAvailable = true;
    return;
  }

  kit::SurpriseCheck surprise;
  surprise.aborted = aborted;
  surprise.speed = s.measures.speed;
  surprise.keystrokes = s.counters.attemptKeystrokes;
  surprise.variation = s.measures.variation;
  surprise.maxVariation = s.limits.maxVariation;
  surprise.errorPct = s.measures.errorPct;
  surprise.maxErrorPct = s.limits.maxErrorPct;
  if (kit::SurpriseDue(surprise)) kit::ShowSurprise(p, env.colours, s.measures.speed);

  const evaluation::VerdictInput verdict = VerdictInputOf(s, env);
  char kind = s.lessonKind;
  evaluation::ShowAttemptVerdict(p, verdict, kind, screens.verdict, s.typist.dataDir, s.typist.typistLetter);
  evaluation::ShowHallOfFame(p, s.typist.dataDir, s.typist.typistLetter, s.lessonKind);

  s.typist.analysisAvailable = true;
}

}  // namespace attempt
