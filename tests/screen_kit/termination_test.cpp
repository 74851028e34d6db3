#include "screen_kit/termination.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/errors.h"
#include "platform/headless/headless.h"
#include "screen_kit/pictures.h"
#include "tests/support/recording_platform.h"

namespace {

using platform::Cp;

constexpr const char* kFarewell = "One day... software will be free...";

platform::HeadlessRun RunTerminate(platform::HeadlessPlatform& p, const std::string& utf8Message) {
  return platform::RunHeadless(p, [&utf8Message](platform::Platform& q) -> int {
    kit::Terminate(q, Cp(utf8Message));
  });
}

void PutProgramLook(platform::HeadlessPlatform& p) {
  p.video.LoadProgramFont();
  p.video.palette[8] = 57;
  p.video.dac[57] = {1, 2, 3};
  p.video.border = 7;
  p.video.scanLines = 350;
  p.Sound(440);
  p.screen.Window(10, 10, 20, 20);
}

TEST(Terminate, UserInterruptionEndsWithoutWaiting) {
  platform::HeadlessPlatform p;
  PutProgramLook(p);
  p.Press('a').Press('b');
  const auto run = RunTerminate(p, "Uživatelské přerušení");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.scriptExhausted);
  EXPECT_EQ(p.KeysLeft(), 2u);
  EXPECT_EQ(p.NowMs(), 0);
}

TEST(Terminate, OtherMessagesWaitForTwoKeys) {
  for (int keys = 0; keys <= 2; ++keys) {
    platform::HeadlessPlatform p;
    for (int k = 0; k < keys; ++k) p.Press('a');
    const auto run = RunTerminate(p, "Řádné ukončení programu");
    EXPECT_EQ(run.scriptExhausted, keys < 2) << keys << " keys";
    if (keys == 2) {
      EXPECT_EQ(run.exitCode, 0);
    }
  }
}

TEST(Terminate, GivesTheAdapterBackAndSaysFarewell) {
  platform::HeadlessPlatform p;
  PutProgramLook(p);
  p.Press('a').Press('b');
  const auto run = RunTerminate(p, "Řádné ukončení programu");
  ASSERT_EQ(run.exitCode, 0);
  EXPECT_EQ(p.video.font, platform::FontKind::Adapter);
  EXPECT_EQ(p.video.palette, platform::kStandardPalette);
  EXPECT_EQ(p.video.dac[57], platform::StandardDac(57));
  EXPECT_EQ(p.video.border, 0);
  EXPECT_EQ(p.video.scanLines, 400);
  ASSERT_FALSE(p.sounds.empty());
  EXPECT_EQ(p.sounds.back().hz, 0);
  EXPECT_EQ(p.RowText(1).substr(0, 35), kFarewell);
  EXPECT_EQ(p.RowText(2), std::string(80, ' '));
  EXPECT_EQ(p.screen.CursorRow(), 2);
}

TEST(Terminate, ExitScreenNamesTheReason) {
  platform::HeadlessPlatform p;
  PutProgramLook(p);
  const auto run = RunTerminate(p, "Pokus o průnik");
  ASSERT_TRUE(run.scriptExhausted);  // waiting for the first key
  EXPECT_EQ(p.TextAt(1, 1, 40), "VX II: termynated :-) - (Pokus o průnik)");
  EXPECT_EQ(p.TextAt(1, 2, 21), "───────────♦─────────");
  EXPECT_EQ(p.AttrAt(12, 2), 0x0C);
  EXPECT_EQ(p.AttrAt(11, 2), 0x07);
  EXPECT_EQ(p.TextAt(1, 3, 33), "Stiskněte libovolnou klávesu ... ");
  EXPECT_EQ(p.video.font, platform::FontKind::Program);
  EXPECT_EQ(p.video.scanLines, 400);
  EXPECT_EQ(p.video.border, 0);
}

// What the terminal keeps once the exit screen is gone.
TEST(Terminate, TheTerminalKeepsTheReasonOfEveryEndButTheOrderlyOne) {
  const struct {
    const char* message;
    int exitCode;
    std::string kept;
  } cases[] = {
      {"Řádné ukončení programu", 0, ""},  // the exit screen's rows
      {"Uživatelské přerušení", 0, "VX II: termynated :-) - (Uživatelské přerušení)"},
      {"Nenalezen soubor se cvičeními: .\\CVICENI.VX2", 1,
       std::string("VX II: termynated :-) - (Nenalezen soubor se cvičeními: .\\CVICENI.VX2)\n") + kFarewell},
      {"Pokus o průnik", 0, std::string("VX II: termynated :-) - (Pokus o průnik)\n") + kFarewell},
  };
  for (const auto& c : cases) {
    platform::HeadlessPlatform p;
    p.Press('a').Press('b');
    const auto run = platform::RunHeadless(
        p, [&c](platform::Platform& q) -> int { kit::Terminate(q, Cp(c.message), c.exitCode); });
    EXPECT_EQ(run.exitCode, c.exitCode) << c.message;
    EXPECT_EQ(run.exitReason, c.kept) << c.message;
    EXPECT_EQ(p.RowText(1).substr(0, 35), kFarewell) << c.message;
  }
}

TEST(Terminate, SecondScreenIsThePanelBetweenTwoFrames) {
  platform::HeadlessPlatform p;
  p.Press('a');
  const auto run = RunTerminate(p, "Řádné ukončení programu");
  ASSERT_TRUE(run.scriptExhausted);  // waiting for the second key
  EXPECT_EQ(p.TextAt(2, 1, 2), "┌─");
  EXPECT_EQ(p.AttrAt(2, 1), 0x7F);
  EXPECT_EQ(p.TextAt(4, 2, 2), "┌─");
  EXPECT_EQ(p.AttrAt(4, 2), 0x78);
  EXPECT_EQ(p.TextAt(77, 24, 1), "┘");
  EXPECT_EQ(p.AttrAt(77, 24), 0x7F);
  int written = 0;
  for (int row = 3; row <= 23; ++row) {
    for (int col = 5; col <= 76; ++col) {
      if (p.screen.ReadCell(col, row).ch == ' ') continue;
      ++written;
      EXPECT_GE(col, 6) << row;
      EXPECT_EQ(p.AttrAt(col, row) & 0x0F, 8) << col << "," << row;
    }
  }
  EXPECT_GT(written, 0);
}

// The panel presents the programs that come with the course: every one of
// them, each on a line of its own, and inside the inner frame.
TEST(Terminate, ThePanelNamesEveryCompanionProgram) {
  platform::HeadlessPlatform p;
  p.Press('a');
  const auto run = RunTerminate(p, "Řádné ukončení programu");
  ASSERT_TRUE(run.scriptExhausted);
  std::string panel;
  for (int row = 3; row <= 23; ++row) panel += p.TextAt(6, row, 71) + "\n";
  for (const char* program : {"barvitko", "srovnej", "vx2patch", "vysledky"})
    EXPECT_NE(panel.find(std::string("● ") + program + " "), std::string::npos) << program << "\n" << panel;
  EXPECT_NE(panel.find("čtyři malé programy"), std::string::npos) << panel;
  EXPECT_NE(panel.find("Hodně úspěchů při psaní!"), std::string::npos) << panel;
}

TEST(Terminate, CtrlBackspaceAtEitherWaitEndsAtOnce) {
  for (int at = 0; at < 2; ++at) {
    platform::HeadlessPlatform p;
    if (at == 1) p.Press('a');
    p.Press(127).Press('b');
    const auto run = RunTerminate(p, "Řádné ukončení programu");
    EXPECT_EQ(run.exitCode, 0) << at;
    EXPECT_FALSE(run.scriptExhausted) << at;
    EXPECT_EQ(p.KeysLeft(), 1u) << at;
    EXPECT_EQ(p.RowText(1).substr(0, 35), kFarewell);
  }
}

kit::ScreenColours OddColours() {
  kit::ScreenColours colours = kit::DefaultScreenColours();
  colours.paletteValue = {23, 56, 63, 1, 60, 4};
  return colours;
}

TEST(PictureFrame, ShowsThePictureBesideATextWindow) {
  platform::HeadlessPlatform p;
  kit::ShowPictureFrame(p, OddColours());
  EXPECT_EQ(p.video.scanLines, 350);
  EXPECT_TRUE(p.video.pictureInBlock3);
  EXPECT_EQ(p.video.palette[7], 23);
  EXPECT_EQ(p.video.palette[0], 1);
  EXPECT_EQ(p.video.border, 23);
  for (int r = 5; r <= 15; ++r) {
    for (int c = 0; c <= 15; ++c) {
      const platform::Cell cell = p.screen.ReadCell(12 + c, 2 + r);
      EXPECT_EQ(cell.ch, 16 * r + c);
      EXPECT_EQ(cell.attr, 0x70);
    }
  }
  const auto glyphs = kit::PictureGlyphs();
  std::string expectedRow;
  for (int c = 0; c < 16; ++c) platform::AppendUtf8(expectedRow, platform::GlyphFromBitmap(&glyphs[(16 * 3 + c) * 14]));
  EXPECT_EQ(p.TextAt(12, 10, 16), expectedRow);  // picture row 3
  EXPECT_EQ(p.TextAt(10, 6, 1), "┌");
  EXPECT_EQ(p.TextAt(71, 18, 1), "┘");
  EXPECT_EQ(p.screen.WindowLeft(), 30);
  EXPECT_EQ(p.screen.WindowTop(), 7);
  EXPECT_EQ(p.screen.WindowRight(), 69);
  EXPECT_EQ(p.screen.WindowBottom(), 18);
  EXPECT_EQ(p.screen.TextAttr() & 0x0F, 8);
}

TEST(PictureFrame, CloseWaitsAndRestoresTheProgramLook) {
  platform::HeadlessPlatform p;
  kit::ShowPictureFrame(p, OddColours());
  p.PressAt(4000, 'a');
  kit::ClosePictureFrame(p, OddColours());
  EXPECT_EQ(p.NowMs(), 4000);
  EXPECT_EQ(p.video.scanLines, 400);
  EXPECT_FALSE(p.video.pictureInBlock3);
  EXPECT_EQ(p.video.font, platform::FontKind::Program);
  EXPECT_EQ(p.video.palette[7], 23);
  EXPECT_EQ(p.video.palette[15], 63);
  EXPECT_EQ(p.video.border, 23);
  EXPECT_EQ(p.screen.WindowLeft(), 1);
  EXPECT_EQ(p.screen.TextAttr() & 0x70, 0x70);
}

struct SurpriseCase {
  const char* name;
  kit::SurpriseCheck attempt;
  bool due;
  friend void PrintTo(const SurpriseCase& c, std::ostream* os) { *os << c.name; }
};

class SurpriseDueTest : public ::testing::TestWithParam<SurpriseCase> {};

TEST_P(SurpriseDueTest, Decides) { EXPECT_EQ(kit::SurpriseDue(GetParam().attempt), GetParam().due); }

constexpr kit::SurpriseCheck kRecord{false, 432, 2136, 0.30, 0.40, 0.5, 0.6};
kit::SurpriseCheck With(void (*change)(kit::SurpriseCheck&)) {
  kit::SurpriseCheck a = kRecord;
  change(a);
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Conditions, SurpriseDueTest,
    ::testing::Values(SurpriseCase{"Speed432", kRecord, true},
                      SurpriseCase{"Speed431", With([](auto& a) { a.speed = 431; }), false},
                      SurpriseCase{"Speed848", With([](auto& a) { a.speed = 848; }), true},
                      SurpriseCase{"Speed849", With([](auto& a) { a.speed = 849; }), false},
                      SurpriseCase{"Aborted", With([](auto& a) { a.aborted = true; }), false},
                      SurpriseCase{"Keystrokes2135", With([](auto& a) { a.keystrokes = 2135; }), false},
                      SurpriseCase{"VariationAtTheLimit", With([](auto& a) { a.variation = 0.40; }), true},
                      SurpriseCase{"VariationAboveTheLimit", With([](auto& a) { a.variation = 0.41; }), false},
                      SurpriseCase{"ErrorsAtTheLimit", With([](auto& a) { a.errorPct = 0.6; }), false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ShowSurprise, WritesThePercentageIntoTheText) {
  platform::HeadlessPlatform p;
  EXPECT_THROW(kit::ShowSurprise(p, kit::DefaultScreenColours(), 432), platform::ScriptExhausted);
  // The screen as it waits for the key that closes the frame.
  EXPECT_EQ(p.TextAt(30, 7, 16), "PŘEKVAPENÁ MESÁŽ");
  EXPECT_EQ(p.TextAt(30, 10, 40), "     V průběhu posledního opisování jste");
  EXPECT_EQ(p.TextAt(30, 11, 32), "překonal(a) můj osobní rekord o ");
  EXPECT_EQ(p.TextAt(62, 11, 8), "  1%, co");  // window columns 33-35, before the sign
  EXPECT_EQ(p.TextAt(30, 12, 34), "takhle prodat nějaké know-how? ;-)");
  EXPECT_EQ(p.TextAt(30, 14, 40), "     Jasně že si dělám psinu, ale stejně");
  EXPECT_EQ(p.TextAt(30, 15, 17), "mě to překvapilo.");
}

TEST(ShowAbout, FortyColumnLines) {
  platform::HeadlessPlatform p;
  EXPECT_THROW(kit::ShowAbout(p, kit::DefaultScreenColours()), platform::ScriptExhausted);
  EXPECT_EQ(p.TextAt(30, 7, 40), "ABOUT PROGRAM                           ");
  EXPECT_EQ(p.TextAt(30, 8, 13), "═════════════");
  EXPECT_EQ(p.TextAt(30, 9, 33), "Vortaxa II 2.1.gamma6.l2.alpha2 *");
  EXPECT_EQ(p.TextAt(30, 10, 40), std::string(40, ' '));
  EXPECT_EQ(p.TextAt(30, 11, 40), "* new   : bugfix - end estimate (y2k)   ");
  EXPECT_EQ(p.TextAt(30, 12, 40), "          bugfix - pisar_?.vx2 output   ");
}

struct DiskCase {
  const char* name;
  int64_t diskFree;
  bool skipHardwareTest;
  bool warns;
  friend void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }
};

class DiskSpaceTest : public TempDirTest, public ::testing::WithParamInterface<DiskCase> {};

TEST_P(DiskSpaceTest, WarnsAndEnds) {
  RecordingPlatform p;
  p.diskFree = GetParam().diskFree;
  p.Press('a').Press('b').Press('c');
  const bool skip = GetParam().skipHardwareTest;
  const auto run = platform::RunHeadless(p, [skip](platform::Platform& q) {
    kit::CheckDiskSpace(q, skip);
    return 42;
  });
  if (!GetParam().warns) {
    EXPECT_EQ(run.exitCode, 42);
    EXPECT_EQ(p.KeysLeft(), 3u);
    return;
  }
  EXPECT_EQ(run.exitCode, kit::kFatalExitCode);
  EXPECT_EQ(p.KeysLeft(), 0u);
  ASSERT_FALSE(p.waits.empty());
  const std::string& warning = p.waits.front().screen;
  const std::string drive = platform::ToUtf8(platform::dos::GetDir().substr(0, 2));
  EXPECT_TRUE(Contains(warning, " CHYBOVÁ MESÁŽ")) << warning;
  EXPECT_TRUE(Contains(warning, "      Volné místo na disku " + drive + ", který Vortaxa II používá pro")) << warning;
  EXPECT_TRUE(Contains(warning, "   Oukej")) << warning;
  EXPECT_TRUE(Contains(p.waits[1].screen, "(po uvolnění několika desítek KB spusťte program znovu)"));
}

INSTANTIATE_TEST_SUITE_P(Free, DiskSpaceTest,
                         ::testing::Values(DiskCase{"Below5000", 4999, false, true},
                                           DiskCase{"At5000", 5000, false, false},
                                           DiskCase{"FullButTestSkipped", 0, true, false},
                                           // A free space the system cannot tell is not a full disk.
                                           DiskCase{"Unknown", platform::dos::kUnknownFreeSpace, false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
