// The verdict screen: its frame, the values of each lesson kind, the
// redisplay of the menu's 'C' and the whole sequence with the ranking.
#include <gtest/gtest.h>

#include <string>

#include "course_data/typist_record.h"
#include "evaluation/verdict.h"
#include "platform/cp852.h"
#include "platform/headless/headless.h"
#include "screen_kit/colours.h"
#include "tests/support/attempt_measures.h"
#include "tests/support/recording_platform.h"
#include "tests/support/temp_dir.h"

namespace {

using course_data::AttemptMeasures;
using course_data::LessonLimitValues;
using evaluation::VerdictInput;
using evaluation::VerdictMemory;

const std::string kRecord =
    CrLf({"Petr Novak   12", "pw", " 5.  3. 97", "#I", "%0.50", ">150", "=0.30"}) + "#III";

VerdictInput Input(AttemptMeasures m) {
  VerdictInput in;
  in.typistName = "Petr Novak   12";
  in.estimateMonth = 5;
  in.estimateYear = 98;
  in.lessonNo = 12;
  in.lessonCount = 50;
  in.lessonTitle = platform::Cp("Písmena ř a ž");
  in.measures = m;
  in.limits = LessonLimitValues{1.2, 100, 0.8};
  in.recordPath = "Pisar_A.VX2";
  return in;
}

int Fg(const platform::HeadlessPlatform& p, int col, int row) { return p.AttrAt(col, row) & 0x0F; }
uint8_t Ch(const platform::HeadlessPlatform& p, int col, int row) { return p.screen.ReadCell(col, row).ch; }

class VerdictTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteRaw("Pisar_A.VX2", kRecord);
    p.screen.TextBackground(kit::LGR);
  }
  // Frame and verdict of a fresh call; returns the kind afterwards.
  char Show(const VerdictInput& in, char kind) {
    evaluation::DrawResultFrame(p);
    evaluation::ShowVerdict(p, in, kind, false, memory);
    return kind;
  }
  platform::HeadlessPlatform p;
  VerdictMemory memory;
};

TEST_F(VerdictTest, FrameLabelsAndBoxes) {
  evaluation::DrawResultFrame(p);
  EXPECT_EQ(p.TextAt(2, 1, 1), "┌");
  EXPECT_EQ(Fg(p, 2, 1), kit::DGR);
  EXPECT_EQ(p.TextAt(79, 25, 1), "┘");
  EXPECT_EQ(Fg(p, 79, 25), kit::WHT);
  EXPECT_EQ(p.TextAt(29, 6, 22), "┌────────────────────┐");
  EXPECT_EQ(Fg(p, 29, 6), kit::DGR);  // sunken verdict box
  EXPECT_EQ(p.TextAt(7, 9, 13), "Lekce č.:   /");
  EXPECT_EQ(p.TextAt(30, 10, 18), "Orientační známka:");
  EXPECT_EQ(p.TextAt(56, 13, 20), "────────────────────");
  EXPECT_EQ(p.TextAt(56, 14, 3), " 1.");
  EXPECT_EQ(p.TextAt(56, 23, 3), "10.");
  EXPECT_EQ(p.TextAt(57, 3, 18), "ABSOLVOVANÝ REŽIM:");
  EXPECT_EQ(Fg(p, 57, 3), kit::BLK);
  EXPECT_EQ(p.TextAt(57, 12, 15), "POŘADÍ PO LEKCI");
  EXPECT_EQ(p.TextAt(7, 22, 10), "3. RYTMUS:");
  EXPECT_EQ(p.TextAt(51, 22, 3), "┌─┐");
  // The background is the one the previous screen left.
  EXPECT_EQ(p.AttrAt(40, 20) >> 4, kit::LGR);
}

TEST_F(VerdictTest, PassedNextLessonWithItsNumbersAndReasons) {
  const char kind = Show(Input(Measures(0.50, 150, 0.30)), 'D');
  EXPECT_EQ(kind, 'D');
  EXPECT_EQ(p.TextAt(14, 3, 10), "Petr Nova ");
  EXPECT_EQ(Fg(p, 14, 3), kit::WHT);
  EXPECT_EQ(p.TextAt(16, 6, 5), "05'98");
  EXPECT_EQ(p.TextAt(36, 3, 14), "Písmena ř a ž ");
  // The label's "/" stands at column 19, between the two numbers.
  EXPECT_EQ(p.TextAt(7, 9, 16), "Lekce č.: 12/ 50");
  EXPECT_EQ(p.TextAt(7, 11, 15), "Pokus číslo:  3");
  EXPECT_EQ(p.TextAt(30, 7, 20), "    * USPĚL(A) *    ");
  EXPECT_EQ(Fg(p, 34, 7), kit::WHT);
  EXPECT_EQ(Ch(p, 49, 10), 0xF1);  // grade 2
  EXPECT_EQ(Fg(p, 49, 10), kit::DGR);
  // The mark of the kind beside "Další lekce!".
  EXPECT_EQ(Ch(p, 76, 9), 0xBD);
  EXPECT_EQ(p.TextAt(74, 8, 5), "┌───┐");
  EXPECT_EQ(p.TextAt(20, 14, 30), "Z provedených výpočtů vyplývá,");
  EXPECT_EQ(p.TextAt(7, 15, 43), "že jste udělal(a)  0.50% chyb, což je okay.");
  EXPECT_EQ(p.TextAt(52, 15, 1), "+");
  EXPECT_EQ(p.TextAt(7, 19, 39), "hl(a) 150 úhozů za minutu, což je dost.");
  EXPECT_EQ(p.TextAt(52, 19, 1), "+");
  EXPECT_EQ(p.TextAt(18, 22, 31), "Vaše datlování to hodilo na va-");
  EXPECT_EQ(p.TextAt(7, 23, 39), "riační koeficient  30%, což je v normě.");
  EXPECT_EQ(p.TextAt(52, 23, 1), "+");
  EXPECT_EQ(p.screen.TextAttr() & 0x0F, kit::DGR);
}

TEST_F(VerdictTest, EdgesOfTheThreeReasons) {
  // Errors at the limit fail, yet the line says okay (at most, not below).
  Show(Input(Measures(1.20, 150, 0.30)), 'D');
  EXPECT_EQ(p.TextAt(30, 7, 20), "   * NEUSPĚL(A) *   ");
  EXPECT_EQ(Ch(p, 49, 10), 0xFA);
  EXPECT_EQ(p.TextAt(45, 15, 4), "okay");
  EXPECT_EQ(p.TextAt(52, 15, 1), "+");

  // Speed at the minimum: failed, "málo" and "-".
  Show(Input(Measures(0.50, 100, 0.30)), 'D');
  EXPECT_EQ(p.TextAt(33, 7, 14), "* NEUSPĚL(A) *");
  EXPECT_EQ(p.TextAt(41, 19, 4), "málo");
  EXPECT_EQ(p.TextAt(52, 19, 1), "-");

  // Variation at its limit passes "v normě"; above it "slabota".
  Show(Input(Measures(0.50, 150, 0.80)), 'D');
  EXPECT_EQ(p.TextAt(34, 7, 12), "* USPĚL(A) *");
  EXPECT_EQ(p.TextAt(38, 23, 7), "v normě");
  Show(Input(Measures(0.50, 150, 0.85)), 'D');
  EXPECT_EQ(p.TextAt(7, 23, 39), "riační koeficient  85%, což je slabota.");
  EXPECT_EQ(p.TextAt(52, 23, 1), "-");
  EXPECT_EQ(p.TextAt(45, 15, 4), "okay");

  // A four-digit speed moves the word one column right; grade 1.
  Show(Input(Measures(0.0, 1234, 0.10)), 'D');
  EXPECT_EQ(p.TextAt(7, 19, 40), "hl(a) 1234 úhozů za minutu, což je dost.");
  EXPECT_EQ(Ch(p, 49, 10), 0xF0);

  // Errors beyond the limit: "bída".
  Show(Input(Measures(3.00, 150, 0.30)), 'D');
  EXPECT_EQ(p.TextAt(7, 15, 43), "že jste udělal(a)  3.00% chyb, což je bída.");
  EXPECT_EQ(p.TextAt(52, 15, 1), "-");
}

TEST_F(VerdictTest, GradeGlyphs) {
  const int glyphs[] = {0, 0xF0, 0xF1, 0xF2, 0xF4, 0xFA};
  for (int g = 1; g <= 5; ++g) EXPECT_EQ(evaluation::GradeGlyph(g), glyphs[g]);
  // Grades 3 and 4 on the screen.
  Show(Input(Measures(0.65, 150, 0.30)), 'D');
  EXPECT_EQ(Ch(p, 49, 10), 0xF2);
  Show(Input(Measures(1.10, 101, 0.70)), 'D');
  EXPECT_EQ(Ch(p, 49, 10), 0xF4);
}

TEST_F(VerdictTest, TrialKindsAndAnAttemptLeftWithEsc) {
  const struct {
    char kind;
    int markRow;
  } kinds[] = {{'O', 5}, {'S', 6}, {'T', 7}};
  for (const auto& k : kinds) {
    Show(Input(Measures(0.50, 150, 0.30)), k.kind);
    EXPECT_EQ(p.TextAt(16, 9, 7), "   /   ") << k.kind;
    EXPECT_EQ(p.TextAt(20, 11, 2), "  ") << k.kind;
    EXPECT_EQ(p.TextAt(30, 7, 20), "  * USPĚL(A), t. *  ") << k.kind;
    EXPECT_EQ(Ch(p, 76, k.markRow), 0xBD) << k.kind;
    EXPECT_EQ(Ch(p, 75, k.markRow), ' ') << k.kind;
  }
  Show(Input(Measures(3.0, 50, 0.30)), 'T');
  EXPECT_EQ(p.TextAt(30, 7, 20), " * NEUSPĚL(A), t. * ");

  // Left with Esc: no numbers, and the record is not read; the verdict box
  // says the attempt is broken off and not counted, whatever its measures.
  for (const char kind : {'D', 'O', 'S', 'T'}) {
    for (const AttemptMeasures& m : {Measures(0.50, 150, 0.30), Measures(3.0, 50, 0.30)}) {
      VerdictInput in = Input(m);
      in.attemptAborted = true;
      in.recordPath = "Pisar_Q.VX2";
      Show(in, kind);
      EXPECT_EQ(p.TextAt(16, 9, 7), "   /   ") << kind;
      EXPECT_EQ(p.TextAt(20, 11, 2), "  ") << kind;
      EXPECT_EQ(p.TextAt(30, 7, 20), "   * PŘERUŠENO *    ") << kind;
      EXPECT_EQ(Fg(p, 35, 7), kit::WHT);
      EXPECT_EQ(p.TextAt(30, 9, 20), " Pokus se nepočítá. ") << kind;
      EXPECT_EQ(p.TextAt(30, 10, 20), "Orientační známka: -") << kind;
      // The reasons still show what was typed.
      EXPECT_EQ(p.TextAt(25, 15, 5), m.errorPct < 1 ? " 0.50" : " 3.00") << kind;
    }
  }
  EXPECT_EQ(Ch(p, 76, 7), 0xBD);
}

TEST_F(VerdictTest, EstimateForms) {
  const struct {
    uint16_t month, year;
    const char* shown;
  } cases[] = {{0, 98, "netuším"}, {13, 98, "na háku"}, {12, 3, "12'03"}, {1, 0, "01'00"}};
  for (const auto& c : cases) {
    VerdictInput in = Input(Measures(0.50, 150, 0.30));
    in.estimateMonth = c.month;
    in.estimateYear = c.year;
    Show(in, 'D');
    EXPECT_EQ(p.TextAt(16, 6, 7).substr(0, std::string(c.shown).size()), c.shown);
  }
}

// The menu's 'C' shows the saved kind and title and no numbers, and leaves
// the saved kind in lessonKind.
TEST_F(VerdictTest, RedisplayShowsTheSavedKindAndTitle) {
  Show(Input(Measures(0.50, 150, 0.30)), 'S');
  EXPECT_EQ(memory.savedKind, 'S');

  VerdictInput later = Input(Measures(0.50, 150, 0.30));
  later.lessonTitle = platform::Cp("jiný titul");
  char kind = 'C';
  evaluation::DrawResultFrame(p);
  evaluation::ShowVerdict(p, later, kind, true, memory);
  EXPECT_EQ(kind, 'S');
  EXPECT_EQ(p.TextAt(36, 3, 14), "Písmena ř a ž ");
  EXPECT_EQ(p.TextAt(16, 9, 7), "   /   ");
  EXPECT_EQ(Ch(p, 76, 6), 0xBD);
  EXPECT_EQ(p.TextAt(30, 7, 20), "  * USPĚL(A), t. *  ");

  // Saved 'D': still no numbers on a redisplay, but the verdict of a lesson.
  Show(Input(Measures(0.50, 150, 0.30)), 'D');
  kind = 'C';
  evaluation::DrawResultFrame(p);
  evaluation::ShowVerdict(p, later, kind, true, memory);
  EXPECT_EQ(kind, 'D');
  EXPECT_EQ(p.TextAt(16, 9, 7), "   /   ");
  EXPECT_EQ(p.TextAt(20, 11, 2), "  ");
  EXPECT_EQ(p.TextAt(34, 7, 12), "* USPĚL(A) *");

  // Saved as left with Esc: the redisplay says so too, and a later fresh
  // verdict of a whole attempt no longer does.
  VerdictInput broken = Input(Measures(0.50, 150, 0.30));
  broken.attemptAborted = true;
  Show(broken, 'D');
  kind = 'C';
  evaluation::DrawResultFrame(p);
  evaluation::ShowVerdict(p, later, kind, true, memory);
  EXPECT_EQ(p.TextAt(33, 7, 13), "* PŘERUŠENO *");
  Show(Input(Measures(0.50, 150, 0.30)), 'D');
  EXPECT_EQ(p.TextAt(34, 7, 12), "* USPĚL(A) *");
  EXPECT_EQ(p.TextAt(32, 9, 16), "Důvody viz níže.");

  // Before any attempt: an empty title and no mark, no crash.
  VerdictMemory fresh;
  kind = 'C';
  evaluation::DrawResultFrame(p);
  evaluation::ShowVerdict(p, later, kind, true, fresh);
  EXPECT_EQ(kind, 0);
  for (int row = 3; row <= 10; ++row) EXPECT_NE(Ch(p, 76, row), 0xBD) << row;
}

TEST_F(VerdictTest, WholeSequenceWithTheRankingAndAKey) {
  RecordingPlatform rp;
  rp.Press(' ');
  char kind = 'D';
  evaluation::ShowAttemptVerdict(rp, Input(Measures(0.50, 150, 0.30)), kind, memory, ".\\", 'A');
  ASSERT_EQ(rp.waits.size(), 1u);
  const std::string& screen = rp.waits[0].screen;
  EXPECT_TRUE(Contains(screen, "* USPĚL(A) *"));
  EXPECT_TRUE(Contains(screen, "Pokus číslo:  3"));
  // The ranking's first place, on row 14 of the panel.
  const size_t row14 = [&] {
    size_t at = 0;
    for (int row = 1; row < 14; ++row) at = screen.find('\n', at) + 1;
    return at;
  }();
  EXPECT_TRUE(Contains(screen.substr(row14, screen.find('\n', row14) - row14), "Petr Nova"));
  EXPECT_EQ(rp.KeysLeft(), 0u);

  rp.Press(' ');
  kind = 'C';
  evaluation::RecallVerdict(rp, Input(Measures(0.50, 150, 0.30)), kind, memory, ".\\", 'A');
  ASSERT_EQ(rp.waits.size(), 2u);
  EXPECT_EQ(kind, 'D');
  EXPECT_TRUE(Contains(rp.waits[1].screen, "Pokus číslo:   "));
  EXPECT_FALSE(Contains(rp.waits[1].screen, "Pokus číslo:  3"));
}

}  // namespace
