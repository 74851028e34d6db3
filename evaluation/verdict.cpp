#include "evaluation/verdict.h"

#include "course_data/typist_record.h"
#include "evaluation/limits.h"
#include "evaluation/ranking.h"
#include "platform/cp852.h"
#include "platform/pascal_format.h"
#include "rules/pass_rule.h"
#include "screen_kit/colours.h"
#include "screen_kit/screen_kit.h"

namespace evaluation {

namespace {

using kit::BLK;
using kit::DGR;
using kit::WHT;
using platform::Platform;

// The mark of the program's font that points at the kind of the lesson.
constexpr uint8_t kKindMark = 0xBD;

using kit::kRaised;
using kit::kSunken;
using kit::WriteColouredAt;

std::string Rule() {
  std::string rule;
  for (int i = 0; i < 20; ++i) rule += platform::Cp("─");
  return rule;
}

// Two digits with a leading zero: month 5 of year 98 is 05'98.
std::string TwoDigits(int v) { return v < 10 && v >= 0 ? "0" + std::to_string(v) : std::to_string(v); }

std::string Estimate(uint16_t month, uint16_t year) {
  if (month == 0) return platform::Cp("netuším");
  if (month == 13) return platform::Cp("na háku");
  return TwoDigits(month) + "'" + TwoDigits(year);
}

// Where the kind's mark stands: beside the label of the kind.
int KindMarkRow(char kind) {
  switch (kind) {
    case 'O': return 4;
    case 'S': return 5;
    case 'T': return 6;
    case 'D': return 8;
    default: return 0;
  }
}

void ShowKindMark(Platform& p, char kind) {
  const int row = KindMarkRow(kind);
  if (row != 0) {
    p.screen.GotoXY(74, row);
    const int x = p.screen.WhereX(), y = p.screen.WhereY();
    kit::DrawFrame(p, x, y, x + 4, y + 2, WHT, DGR);
    p.screen.TextColor(BLK);
    p.screen.Write(" ");
    p.screen.WriteChar(kKindMark);
  }
  p.screen.FullWindow();
  kit::ParkCursor(p);
}

const char* Sign(bool good) { return good ? "+" : "-"; }

}  // namespace

uint8_t GradeGlyph(int grade) {
  switch (grade) {
    case 1: return 0xF0;
    case 2: return 0xF1;
    case 3: return 0xF2;
    case 4: return 0xF4;
    default: return 0xFA;
  }
}

void DrawResultFrame(Platform& p) {
  platform::TextScreen& s = p.screen;
  s.FullWindow();
  s.ClrScr();
  kit::DrawBox(p, 2, 1, 79, 25, kSunken);
  kit::DrawBox(p, 5, 2, 24, 4, kRaised);
  kit::DrawBox(p, 5, 5, 24, 7, kRaised);
  kit::DrawBox(p, 5, 8, 24, 12, kRaised);
  kit::DrawBox(p, 27, 2, 52, 4, kRaised);
  kit::DrawBox(p, 27, 5, 52, 12, kRaised);
  kit::DrawBox(p, 29, 6, 50, 11, kSunken);
  kit::DrawBox(p, 5, 13, 52, 16, kRaised);
  kit::DrawBox(p, 5, 17, 52, 20, kRaised);
  kit::DrawBox(p, 5, 21, 52, 24, kRaised);
  for (const int top : {14, 18, 22}) kit::DrawBox(p, 51, top, 53, top + 2, kRaised);
  kit::DrawBox(p, 55, 2, 76, 10, kRaised);
  kit::DrawBox(p, 55, 11, 76, 24, kRaised);

  using platform::Cp;
  WriteColouredAt(s, 7, 3, DGR, Cp("Písař:"));
  WriteColouredAt(s, 29, 3, DGR, Cp("Lekce:"));
  WriteColouredAt(s, 7, 6, DGR, Cp("Schluss:"));
  WriteColouredAt(s, 7, 9, DGR, Cp("Lekce č.:   /"));
  WriteColouredAt(s, 7, 11, DGR, Cp("Pokus číslo:"));
  WriteColouredAt(s, 57, 5, DGR, Cp("Opakování"));
  WriteColouredAt(s, 57, 6, DGR, Cp("Slabší místa"));
  WriteColouredAt(s, 57, 7, DGR, Cp("vlastní Text"));
  WriteColouredAt(s, 56, 4, DGR, Rule());
  WriteColouredAt(s, 56, 8, DGR, Rule());
  WriteColouredAt(s, 57, 9, DGR, Cp("Další lekce!"));
  WriteColouredAt(s, 30, 8, DGR, Rule());
  WriteColouredAt(s, 32, 9, DGR, Cp("Důvody viz níže."));
  WriteColouredAt(s, 30, 10, DGR, Cp("Orientační známka:"));
  WriteColouredAt(s, 56, 13, DGR, Rule());
  for (int place = 1; place <= 10; ++place)
    WriteColouredAt(s, 56, 13 + place, DGR, platform::IntStr(place, 2) + ".");
  WriteColouredAt(s, 57, 3, BLK, Cp("ABSOLVOVANÝ REŽIM:"));
  WriteColouredAt(s, 57, 12, BLK, Cp("POŘADÍ PO LEKCI"));
  WriteColouredAt(s, 7, 14, BLK, Cp("1. PŘESNOST:"));
  WriteColouredAt(s, 7, 18, BLK, Cp("2. RYCHLOST:"));
  WriteColouredAt(s, 7, 22, BLK, Cp("3. RYTMUS:"));
}

void ShowVerdict(Platform& p, const VerdictInput& in, char& lessonKind, bool redisplay, VerdictMemory& memory) {
  using platform::Cp;
  platform::TextScreen& s = p.screen;
  const course_data::AttemptMeasures& m = in.measures;
  const course_data::LessonLimitValues& limits = in.limits;
  s.FullWindow();

  WriteColouredAt(s, 14, 3, WHT, course_data::TypistNameOf(in.typistName));
  WriteColouredAt(s, 16, 6, BLK, Estimate(in.estimateMonth, in.estimateYear));
  WriteColouredAt(s, 36, 3, BLK, redisplay ? memory.savedTitle : in.lessonTitle);

  // On a redisplay the kind is still the menu's 'C' here: no numbers.
  if (lessonKind == 'D' && !in.attemptAborted) {
    WriteColouredAt(s, 16, 9, BLK, platform::IntStr(in.lessonNo, 3));
    WriteColouredAt(s, 20, 9, BLK, platform::IntStr(in.lessonCount, 3));
    WriteColouredAt(s, 20, 11, BLK, platform::IntStr(course_data::AttemptsAtCurrentLesson(in.recordPath), 2));
  }

  if (redisplay) {
    lessonKind = memory.savedKind;
  } else {
    memory.savedKind = lessonKind;
    memory.savedTitle = in.lessonTitle;
    memory.savedAborted = in.attemptAborted;
  }
  ShowKindMark(p, lessonKind);

  // An attempt left with Esc is recorded nowhere: saying it passed, or
  // grading it, would promise the typist a lesson that is not theirs.
  const bool aborted = redisplay ? memory.savedAborted : in.attemptAborted;
  if (aborted) {
    WriteColouredAt(s, 33, 7, WHT, Cp("* PŘERUŠENO *"));
    WriteColouredAt(s, 31, 9, DGR, Cp("Pokus se nepočítá."));
    WriteColouredAt(s, 49, 10, DGR, "-");
  } else {
    const bool passed = rules::IsPassed(m, limits);
    std::string verdict = passed ? Cp("USPĚL(A)") : Cp("NEUSPĚL(A)");
    int column = passed ? 32 : 31;
    if (lessonKind == 'D')
      column += 2;
    else
      verdict += ", t.";
    WriteColouredAt(s, column, 7, WHT, "* " + verdict + " *");

    s.TextColor(DGR);
    s.GotoXY(49, 10);
    s.WriteChar(GradeGlyph(ApproximateGrade(m, limits)));
  }

  // Accuracy: the line says "at most", the verdict "below".
  const bool accurate = limits.maxErrorPct >= m.errorPct;
  WriteColouredAt(s, 20, 14, DGR, Cp("Z provedených výpočtů vyplývá,"));
  WriteColouredAt(s, 7, 15, DGR, Cp("že jste udělal(a) "));
  s.TextColor(WHT);
  s.Write(platform::RealStr(m.errorPct, 5, 2));
  s.TextColor(DGR);
  s.Write(Cp("% chyb, což je     ."));
  WriteColouredAt(s, 45, 15, WHT, accurate ? "okay" : Cp("bída"));
  WriteColouredAt(s, 52, 15, WHT, Sign(accurate));

  const bool fast = int32_t{limits.minSpeed} < int32_t{m.speed};
  WriteColouredAt(s, 20, 18, DGR, Cp("V dnešním opisování jste dosá-"));
  WriteColouredAt(s, 7, 19, DGR, "hl(a) ");
  s.TextColor(WHT);
  s.Write(platform::IntStr(m.speed, 3));
  s.TextColor(DGR);
  s.Write(Cp(" úhozů za minutu, což je     ."));
  WriteColouredAt(s, m.speed >= 1000 ? 42 : 41, 19, WHT, fast ? "dost" : Cp("málo"));
  WriteColouredAt(s, 52, 19, WHT, Sign(fast));

  const bool even = limits.maxVariation >= m.variation;
  WriteColouredAt(s, 18, 22, DGR, Cp("Vaše datlování to hodilo na va-"));
  WriteColouredAt(s, 7, 23, DGR, Cp("riační koeficient    %, což je        ."));
  WriteColouredAt(s, 25, 23, WHT, platform::RealStr(m.variation * 100, 3, 0));
  WriteColouredAt(s, 38, 23, WHT, even ? Cp("v normě") : "slabota");
  WriteColouredAt(s, 52, 23, WHT, Sign(even));
  s.TextColor(DGR);
}

namespace {

void ShowAndWait(Platform& p, const VerdictInput& in, char& lessonKind, bool redisplay, VerdictMemory& memory,
                 std::string_view dataDir, char typistLetter) {
  DrawResultFrame(p);
  ShowVerdict(p, in, lessonKind, redisplay, memory);
  ShowLessonRanking(p, dataDir, typistLetter);
  kit::ParkCursor(p);
  kit::WaitKey(p);
}

}  // namespace

void ShowAttemptVerdict(Platform& p, const VerdictInput& in, char& lessonKind, VerdictMemory& memory,
                        std::string_view dataDir, char typistLetter) {
  ShowAndWait(p, in, lessonKind, false, memory, dataDir, typistLetter);
}

void RecallVerdict(Platform& p, const VerdictInput& in, char& lessonKind, VerdictMemory& memory,
                   std::string_view dataDir, char typistLetter) {
  ShowAndWait(p, in, lessonKind, true, memory, dataDir, typistLetter);
}

}  // namespace evaluation
