#include "evaluation/verdict.h"

#include "course_data/typist_record.h"
#include "evaluation/limits.h"
#include "evaluation/ranking.h"
#include "platform/cp852.h"
#include "platform/pascal_format.h"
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

void At(Platform& p, int x, int y, int colour, std::string_view cp852) {
  p.screen.TextColor(colour);
  p.screen.GotoXY(x, y);
  p.screen.Write(cp852);
}

void Box(Platform& p, int left, int top, int right, int bottom, int light, int dark) {
  kit::DrawFrame(p, left, top, right, bottom, light, dark);
  p.screen.FullWindow();
}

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
  p.screen.FullWindow();
  p.screen.ClrScr();
  Box(p, 2, 1, 79, 25, DGR, WHT);
  Box(p, 5, 2, 24, 4, WHT, DGR);
  Box(p, 5, 5, 24, 7, WHT, DGR);
  Box(p, 5, 8, 24, 12, WHT, DGR);
  Box(p, 27, 2, 52, 4, WHT, DGR);
  Box(p, 27, 5, 52, 12, WHT, DGR);
  Box(p, 29, 6, 50, 11, DGR, WHT);
  Box(p, 5, 13, 52, 16, WHT, DGR);
  Box(p, 5, 17, 52, 20, WHT, DGR);
  Box(p, 5, 21, 52, 24, WHT, DGR);
  for (const int top : {14, 18, 22}) Box(p, 51, top, 53, top + 2, WHT, DGR);
  Box(p, 55, 2, 76, 10, WHT, DGR);
  Box(p, 55, 11, 76, 24, WHT, DGR);

  using platform::Cp;
  At(p, 7, 3, DGR, Cp("Písař:"));
  At(p, 29, 3, DGR, Cp("Lekce:"));
  At(p, 7, 6, DGR, Cp("Schluss:"));
  At(p, 7, 9, DGR, Cp("Lekce č.:   /"));
  At(p, 7, 11, DGR, Cp("Pokus číslo:"));
  At(p, 57, 5, DGR, Cp("Opakování"));
  At(p, 57, 6, DGR, Cp("Slabší místa"));
  At(p, 57, 7, DGR, Cp("vlastní Text"));
  At(p, 56, 4, DGR, Rule());
  At(p, 56, 8, DGR, Rule());
  At(p, 57, 9, DGR, Cp("Další lekce!"));
  At(p, 30, 8, DGR, Rule());
  At(p, 32, 9, DGR, Cp("Důvody viz níže."));
  At(p, 30, 10, DGR, Cp("Orientační známka:"));
  At(p, 56, 13, DGR, Rule());
  for (int place = 1; place <= 10; ++place) At(p, 56, 13 + place, DGR, platform::IntStr(place, 2) + ".");
  At(p, 57, 3, BLK, Cp("ABSOLVOVANÝ REŽIM:"));
  At(p, 57, 12, BLK, Cp("POŘADÍ PO LEKCI"));
  At(p, 7, 14, BLK, Cp("1. PŘESNOST:"));
  At(p, 7, 18, BLK, Cp("2. RYCHLOST:"));
  At(p, 7, 22, BLK, Cp("3. RYTMUS:"));
}

void ShowVerdict(Platform& p, const VerdictInput& in, char& lessonKind, bool redisplay, VerdictMemory& memory) {
  using platform::Cp;
  const course_data::AttemptMeasures& m = in.measures;
  const course_data::LessonLimitValues& limits = in.limits;
  p.screen.FullWindow();

  At(p, 14, 3, WHT, course_data::TypistNameOf(in.typistName));
  At(p, 16, 6, BLK, Estimate(in.estimateMonth, in.estimateYear));
  At(p, 36, 3, BLK, redisplay ? memory.savedTitle : in.lessonTitle);

  // On a redisplay the kind is still the menu's 'C' here: no numbers.
  if (lessonKind == 'D' && !in.attemptAborted) {
    At(p, 16, 9, BLK, platform::IntStr(in.lessonNo, 3));
    At(p, 20, 9, BLK, platform::IntStr(in.lessonCount, 3));
    At(p, 20, 11, BLK, platform::IntStr(course_data::AttemptsAtCurrentLesson(in.recordPath), 2));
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
    At(p, 33, 7, WHT, Cp("* PŘERUŠENO *"));
    At(p, 31, 9, DGR, Cp("Pokus se nepočítá."));
    At(p, 49, 10, DGR, "-");
  } else {
    const bool passed = IsPassed(m, limits);
    std::string verdict = passed ? Cp("USPĚL(A)") : Cp("NEUSPĚL(A)");
    int column = passed ? 32 : 31;
    if (lessonKind == 'D')
      column += 2;
    else
      verdict += ", t.";
    At(p, column, 7, WHT, "* " + verdict + " *");

    p.screen.TextColor(DGR);
    p.screen.GotoXY(49, 10);
    p.screen.WriteChar(GradeGlyph(ApproximateGrade(m, limits)));
  }

  // Accuracy: the line says "at most", the verdict "below".
  const bool accurate = limits.maxErrorPct >= m.errorPct;
  At(p, 20, 14, DGR, Cp("Z provedených výpočtů vyplývá,"));
  At(p, 7, 15, DGR, Cp("že jste udělal(a) "));
  p.screen.TextColor(WHT);
  p.screen.Write(platform::RealStr(m.errorPct, 5, 2));
  p.screen.TextColor(DGR);
  p.screen.Write(Cp("% chyb, což je     ."));
  At(p, 45, 15, WHT, accurate ? "okay" : Cp("bída"));
  At(p, 52, 15, WHT, Sign(accurate));

  const bool fast = int32_t{limits.minSpeed} < int32_t{m.speed};
  At(p, 20, 18, DGR, Cp("V dnešním opisování jste dosá-"));
  At(p, 7, 19, DGR, "hl(a) ");
  p.screen.TextColor(WHT);
  p.screen.Write(platform::IntStr(m.speed, 3));
  p.screen.TextColor(DGR);
  p.screen.Write(Cp(" úhozů za minutu, což je     ."));
  At(p, m.speed >= 1000 ? 42 : 41, 19, WHT, fast ? "dost" : Cp("málo"));
  At(p, 52, 19, WHT, Sign(fast));

  const bool even = limits.maxVariation >= m.variation;
  At(p, 18, 22, DGR, Cp("Vaše datlování to hodilo na va-"));
  At(p, 7, 23, DGR, Cp("riační koeficient    %, což je        ."));
  At(p, 25, 23, WHT, platform::RealStr(m.variation * 100, 3, 0));
  At(p, 38, 23, WHT, even ? Cp("v normě") : "slabota");
  At(p, 52, 23, WHT, Sign(even));
  p.screen.TextColor(DGR);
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
