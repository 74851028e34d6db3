// The result loop on the headless back end: the overview, a character's
// detail page and back, leaving, and the recommendation stored in a real
// typist record at most once and only after an attempt.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "evaluation/char_detail.h"
#include "evaluation/results.h"
#include "platform/cp852.h"
#include "platform/errors.h"
#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "tests/results/results_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using evaluation::ResultsState;
using evaluation::ShowResults;

using platform::key::kEnter, platform::key::kEsc;
constexpr uint8_t kOnGreyBlack = 0x70, kOnGreyRed = 0x74;

// A record with one passed lesson and an open attempt line.
const std::string kRecordTail = "\x8F\x91\x93\r\n31.12.2026\r\n#I\r\n%0.85\r\n>163\r\n=0.38\r\n#II";

// The screen as the loop left it at one of its key waits.
struct Snapshot {
  std::array<platform::Cell, platform::kScreenCols * platform::kScreenRows> cells;
  platform::VideoAdapter video;

  // UTF-8 text of length cells from (col,row), as the adapter shows it.
  std::string Text(int col, int row, int length) const {
    std::string out;
    for (int x = col; x < col + length; ++x) {
      const platform::Cell& c = cells[(row - 1) * platform::kScreenCols + (x - 1)];
      platform::AppendUtf8(out, video.GlyphOf(c.ch, c.attr));
    }
    return out;
  }
  uint8_t Attr(int col, int row) const { return cells[(row - 1) * platform::kScreenCols + (col - 1)].attr; }
  bool operator==(const Snapshot& o) const { return cells == o.cells; }
};

class ResultLoop : public TempDirTest {
 protected:
  // Runs the loop over the script, keeping the screen at every key wait.
  platform::HeadlessRun Run() {
    screens.clear();
    p.onKeyWait = [this](WatchedPlatform& w) {
      if (w.KeyPressed()) return;  // typed ahead: no wait
      screens.push_back({w.screen.Cells(), w.video});
      if (beforeKey) beforeKey();
    };
    return platform::RunHeadless(p, [this](platform::HeadlessPlatform& hp) {
      ShowResults(hp, a.Input(), state);
      return 0;
    });
  }

  WatchedPlatform p;
  Attempt a;
  ResultsState state;
  std::vector<Snapshot> screens;
  std::function<void()> beforeKey;
};

TEST_F(ResultLoop, DetailPageOfAShiftCharacterAndBack) {
  a.limits = {.maxErrorPct = 5.0, .minSpeed = 150, .maxVariation = 0.4};
  // 'D' = left middle finger + right Shift; 'd' = left middle alone.
  a.Typed('D', 10, 6000, 2).Typed('d', 20, 4000).Typed('k', 4, 1000, 4);
  p.Type("D").Type("dzq").Press(' ').Type("zD").Press(kEsc);
  ASSERT_EQ(Run().exitCode, 0);
  ASSERT_EQ(screens.size(), 8u);

  // Wait 1: the detail page of 'D'.
  const Snapshot& d = screens.at(1);
  EXPECT_EQ(d.Text(2, 2, 31), "│ DETAILNÍ ANALÝZA PRO ZNAK D │");
  EXPECT_EQ(d.Text(2, 7, 31), "│ znak vyučován v lekci    27 │");
  EXPECT_EQ(d.Text(2, 8, 31), "│ nutných úhozů k napsání   2 │");
  EXPECT_EQ(d.Text(2, 9, 31), "│ používaných prstů         2 │");
  // 10 of 34 hits.
  EXPECT_EQ(d.Text(2, 11, 31), "│ % četnost v textu     29.41 │");
  for (int row = 16; row <= 24; ++row) {
    if (row == 20) continue;
    const bool used = row == 18 || row == 24;
    EXPECT_EQ(d.Text(28, row, 1), used ? "o" : "x") << row;
  }
  // 100 a minute against 150; 20 % errors against 5.
  EXPECT_EQ(d.Text(35, 4, 45), "│ A. Rychlost:  100 úh/min, min=150 (  67%) │");
  EXPECT_EQ(d.Text(35, 6, 45), "│ B. Přesnost: 20.0% chyb, max=5.00 (  25%) │");
  // Left middle: 25 hits in 7000 ms, 1 error; right little: 5 in 3000, 1.
  EXPECT_EQ(d.Text(35, 11, 45), "│ 1. levý prostředníček                     │");
  EXPECT_EQ(d.Text(35, 12, 45), "│           214 úhozů za minutu, 4.00% chyb │");
  EXPECT_EQ(d.Text(35, 13, 45), "│ 2. pravý malíček                          │");
  EXPECT_EQ(d.Text(35, 14, 45), "│           100 úhozů za minutu, 20.0% chyb │");
  EXPECT_EQ(d.Text(35, 15, 45), "│ 3. nepoužit                               │");
  EXPECT_EQ(d.Text(35, 16, 45), "│             0 úhozů za minutu, 0.00% chyb │");
  // The weakest finger of the attempt: 'k' makes the right middle
  // finger's every keystroke an error, so it scores 0 before finger 8.
  EXPECT_EQ(d.Text(35, 23, 45), "│ :( pravý prostředníček                    │");
  EXPECT_EQ(d.Text(35, 24, 45), "│           240 úhozů za minutu,  100% chyb │");
  EXPECT_FALSE(d.video.blink);

  // Wait 2: 'd' in the same frame; its one finger, no errors.
  const Snapshot& small = screens.at(2);
  EXPECT_EQ(small.Text(2, 2, 31), "│ DETAILNÍ ANALÝZA PRO ZNAK d │");
  EXPECT_EQ(small.Text(35, 6, 45), "│ B. Přesnost: 0.00% chyb, max=5.00 (okay!) │");
  EXPECT_EQ(small.Text(35, 13, 45), "│ 2. nepoužit                               │");
  EXPECT_EQ(small.Text(28, 24, 1), "x");
  EXPECT_EQ(small.Text(35, 23, 45), "│ :( pravý prostředníček                    │");
  // 'z' and 'q' were not typed: the page stays as it is.
  EXPECT_EQ(screens[3], screens[2]);
  EXPECT_EQ(screens[4], screens[2]);
  // Space: the overview again, where 'z' does nothing and 'D' opens
  // the detail page again.
  EXPECT_EQ(screens[5], screens[0]);
  EXPECT_EQ(screens[6], screens[0]);
  EXPECT_EQ(screens[7], screens[1]);
  // Leaving gives the adapter back its blinking.
  EXPECT_TRUE(p.video.blink);
}

// The keys hit instead of a character fill the free row of the
// performance box, most frequent first, in the page's colours; a
// character without them leaves the row blank, also after one with them,
// and a long list stops with "..." inside the frame.
TEST_F(ResultLoop, TheKeysHitInsteadOfACharacter) {
  a.Typed(0xFD, 10, 4000, 8).Typed('d', 10, 4000).Typed('k', 10, 4000, 9);  // 0xFD is ř
  a.confusions.Add(0xFD, 'r', 3);
  a.confusions.Add(0xFD, 0xA7, 5);  // ž
  for (uint8_t key : {'a', 'b', 'c', 'e', 'f', 'g', 'h', 'i', 'j', 'l', 'm', 'n', 'o'}) a.confusions.Add('k', key);
  a.confusions.Add('k', ' ', 2);
  p.Press(0xFD).Press('d').Press('k').Press(kEsc);
  ASSERT_EQ(Run().exitCode, 0);
  ASSERT_EQ(screens.size(), 4u);
  const Snapshot& r = screens.at(1);
  EXPECT_EQ(r.Text(35, 5, 45), "│ místo ř: ž 5×, r 3×                       │");
  EXPECT_EQ(r.Attr(37, 5) & 0x0F, 8);   // DGR
  EXPECT_EQ(r.Attr(46, 5) & 0x0F, 4);   // the key in RED
  EXPECT_EQ(r.Attr(47, 5) & 0x0F, 8);
  EXPECT_EQ(r.Attr(37, 5) >> 4, 7);     // on the page's grey
  EXPECT_EQ(screens.at(2).Text(35, 5, 45), "│                                           │");
  const std::string k = screens.at(3).Text(35, 5, 45);
  EXPECT_EQ(k, "│ místo k: mezera 2×, a 1×, b 1×, c 1×, ... │");
}

TEST_F(ResultLoop, ErrorRatesOfEveryKind) {
  a.limits = {.maxErrorPct = 2.0, .minSpeed = 100, .maxVariation = 0.4};
  a.Typed('k', 4, 1000, 4).Typed('l', 8, 1000, 1);
  p.Type("kl").Press(kEnter);
  ASSERT_EQ(Run().exitCode, 0);
  // Every keystroke wrong: " 100", red.
  EXPECT_EQ(screens[1].Text(35, 6, 45), "│ B. Přesnost:  100% chyb, max=2.00 (   2%) │");
  EXPECT_EQ(screens[2].Text(35, 6, 45), "│ B. Přesnost: 12.5% chyb, max=2.00 (  16%) │");
}

TEST_F(ResultLoop, ValuesBeyondTheirLimitsAreRed) {
  a.limits = {.maxErrorPct = 5.0, .minSpeed = 150, .maxVariation = 0.4};
  a.Typed('D', 10, 6000, 2).Typed('d', 20, 4000);
  p.Type("D").Press(kEsc);
  ASSERT_EQ(Run().exitCode, 0);
  // Speed and errors of 'D'; left middle fine; right little slow and
  // error-prone; the finger name in black, the character in white.
  const std::vector<uint8_t> expected = {kOnGreyRed,   kOnGreyRed, kOnGreyBlack, kOnGreyBlack,
                                         kOnGreyRed,   kOnGreyRed, kOnGreyBlack, 0x7F};
  const Snapshot& d = screens.at(1);
  const std::vector<uint8_t> shown = {d.Attr(50, 4),  d.Attr(50, 6),  d.Attr(46, 12), d.Attr(68, 12),
                                      d.Attr(46, 14), d.Attr(68, 14), d.Attr(40, 11), d.Attr(30, 2)};
  EXPECT_EQ(shown, expected);
}

TEST_F(ResultLoop, CtrlBackspaceEndsTheProgramWithBlinkingBack) {
  a.Good('d');
  p.Press(127);
  const platform::HeadlessRun run = Run();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.scriptExhausted);
  EXPECT_FALSE(screens.at(0).video.blink);
  EXPECT_TRUE(p.video.blink);
}

TEST_F(ResultLoop, ExtendedKeysDoNothing) {
  a.Good('d').Typed('H', 10, 2000);  // 'H' is also the scan code of the Up key
  p.Extended(0x48).Press(kEsc);
  ASSERT_EQ(Run().exitCode, 0);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[1], screens[0]);
}

// The recommendation in the record.
class StoredRecommendation : public ResultLoop {
 protected:
  void SetUp() override {
    ResultLoop::SetUp();
    a.afterAttempt = true;
    // Lesson 2 (l, s): 1 weak of 2.
    a.Weak('l').Good('s').Good('d');
  }
  void Record(const std::string& nameLine) { WriteRaw("Pisar_A.VX2", nameLine + "\r\n" + kRecordTail); }
  std::string Record() const { return ReadRaw("Pisar_A.VX2"); }
};

TEST_F(StoredRecommendation, NameLinePaddedOrCutToNineThenTheLesson) {
  struct Case {
    const char* nameLine;
    const char* stored;
  };
  const Case cases[] = {
      {"Eva", "Eva      2"},
      {"Jaroslava Novotna", "Jaroslava2"},
      {"Eva      17", "Eva      2"},
      {"Dlouhé jméno přes čtrnáct znaků", "Dlouhé jm2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nameLine);
    Record(platform::Cp(c.nameLine));
    p.Press(kEsc);
    ASSERT_EQ(Run().exitCode, 0);
    EXPECT_EQ(Record(), platform::Cp(c.stored) + "\r\n" + kRecordTail);
    EXPECT_TRUE(state.recommendationStored);
    EXPECT_FALSE(Exists("vx2$$$.$$$"));
  }
  EXPECT_EQ(Names("."), std::vector<std::string>{"Pisar_A.VX2"});
}

TEST_F(StoredRecommendation, OnlyOncePerCall) {
  Record("Eva");
  // After the first store, put the old name line back once: a second
  // store on the overview's redraw (Space) would change it again.
  bool putBack = false;
  beforeKey = [&] {
    if (!putBack) Record("Eva");
    putBack = true;
  };
  p.Press(' ').Type("l").Press(' ').Press(kEsc);
  ASSERT_EQ(Run().exitCode, 0);
  EXPECT_EQ(Record(), "Eva\r\n" + kRecordTail);
  EXPECT_TRUE(state.recommendationStored);
}

TEST_F(StoredRecommendation, NeverFromTheMenuNorWhenTheRecordAlreadySaysIt) {
  struct Case {
    const char* what;
    bool afterAttempt;
    const char* nameLine;
    int stored;
  };
  const Case cases[] = {{"the menu's repeat", false, "Eva      5", 5}, {"already recommended", true, "Eva      2", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Record(c.nameLine);
    a.afterAttempt = c.afterAttempt;
    a.storedRecommendation = c.stored;
    p.Press(kEsc);
    ASSERT_EQ(Run().exitCode, 0);
    EXPECT_EQ(Record(), c.nameLine + ("\r\n" + kRecordTail));
    EXPECT_FALSE(state.recommendationStored);
    EXPECT_EQ(state.weakestLesson, 2);
  }
}

TEST_F(StoredRecommendation, NothingWeakStoresNothing) {
  a = Attempt{};
  a.afterAttempt = true;
  a.storedRecommendation = 5;
  a.Good('d').Good('l');
  Record("Eva      5");
  p.Press(kEsc);
  ASSERT_EQ(Run().exitCode, 0);
  EXPECT_EQ(Record(), "Eva      5\r\n" + kRecordTail);
  EXPECT_EQ(state.weakestLesson, 0);
}

TEST_F(StoredRecommendation, AnUnwritableRecordIsARunError) {
  // The record's place is a directory: the error path, not a crash, and
  // no temporary file left behind.
  MakeDir("Pisar_A.VX2");
  p.Press(kEsc);
  const platform::HeadlessRun run = Run();
  EXPECT_NE(run.exitCode, 0);
  EXPECT_FALSE(run.runErrorReport.empty());
  EXPECT_TRUE(p.video.blink);
  EXPECT_EQ(Names("."), std::vector<std::string>{"Pisar_A.VX2"});
}

}  // namespace
