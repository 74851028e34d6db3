/*
 * Runs the colour editor with scripted keys and checks what it leaves behind: the text screen, the
 * adapter's palette, border, cursor and font, and the bytes of setup.VX2 in a temporary directory.
 * A script without Enter or Esc runs dry and leaves the edited screen to be read; one that ends
 * with either key ends the program, so that the exit code and the file can be checked. With
 * BARVITKO_BINARY defined, two more tests type into the real program inside tmux.
 */
#include "barvitko/colour_setup.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "platform/terminal/frame.h"
#include "platform/video.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux.h"

namespace {

// The codes an extended key sends after a 0 byte. F4 to F8 are 62 to 66 and stand as plain numbers
// in the tests.
enum : uint8_t { kF1 = 59, kF2 = 60, kF3 = 61, kF9 = 67, kF10 = 68, kHome = 71, kUp = 72, kPgUp = 73,
                 kLeft = 75, kRight = 77, kDown = 80 };

std::string SetupText(const std::string& colourLine) {
  std::string text;
  const auto& lines = barvitko::DefaultLines();
  for (int i = 0; i < 16; ++i) text += (i == 9 ? colourLine : lines[i]) + "\r\n";
  return text;
}

class ColourSetupTest : public TempDirTest {
 protected:
  // Runs the program with the keys scripted; the keys end with Enter or Esc.
  platform::HeadlessRun Run() {
    return platform::RunHeadless(p, [](platform::Platform& q) { return barvitko::RunBarvitko(q); });
  }
  // Runs until the keys are used up, so that the screen can be looked at.
  void RunUntilWaiting() { ASSERT_TRUE(Run().scriptExhausted); }

  platform::HeadlessPlatform p;
};

// The file is created before any key arrives. The screen pads each value to two digits (07), the
// file does not (7).
TEST_F(ColourSetupTest, NoFileStartsWithTheDefaultsOnBothRows) {
  RunUntilWaiting();
  EXPECT_EQ(p.TextAt(6, 5, 26), "original 07 56 63 00 60 04");
  EXPECT_EQ(p.TextAt(6, 6, 26), "current  07 56 63 00 60 04");
  EXPECT_EQ(ReadRaw("setup.VX2"), SetupText("7 56 63 0 60 4 "));
  EXPECT_FALSE(p.video.cursorVisible);
  EXPECT_EQ(p.video.font, platform::FontKind::Adapter);
}

TEST_F(ColourSetupTest, TheTestCardInItsColours) {
  RunUntilWaiting();
  EXPECT_EQ(p.RowText(22), " │ │ vx2-Barvitko 1.03 │ keys 9 and 0 work as F9 and F10 too, for terminals │ │ ");
  EXPECT_EQ(p.TextAt(73, 14, 1), "◄");
  EXPECT_EQ(p.TextAt(36, 19, 3), "│ ►");
  struct Colour {
    int col, row;
    uint8_t attr;
  };
  // The high half of an attribute is the background, the low half the foreground: 0x7C is light
  // red (12) on light grey (7), 0x0C the same on black.
  const Colour colours[] = {
      {2, 1, 0x7F},  {79, 1, 0x78},  {2, 25, 0x7F},  {79, 25, 0x78}, {3, 25, 0x78},  // outer frame
      {4, 2, 0x7F},  {33, 2, 0x78},  {4, 4, 0x7F},   {5, 4, 0x78},                    // a box, its divider
      {5, 3, 0x78},  {38, 3, 0x70},  {73, 3, 0x70},                                   // help in BLK
      {38, 5, 0x7C}, {39, 5, 0x7F},  {45, 5, 0x7C},  {68, 5, 0x7C}, {73, 5, 0x74},    // the test line
      {43, 8, 0x7C}, {39, 10, 0x0C}, {43, 10, 0x0C}, {40, 10, 0x78},                  // the picture
      {72, 10, 0x7F}, {75, 10, 0x78},                                                 // swatches
      {38, 16, 0x70}, {40, 17, 0x74}, {61, 17, 0x74}, {40, 19, 0x7C},
  };
  for (const Colour& c : colours) EXPECT_EQ(p.AttrAt(c.col, c.row), c.attr) << c.col << "," << c.row;
}

TEST_F(ColourSetupTest, ValuesWrapAtTheirEnds) {
  // F1 lowers value 2 from 0 to 63, F3 lowers value 3 from 63 to 62, and Left lowers value 1 from
  // 0 to 63. The original row keeps what the file held.
  WriteRaw("setup.VX2", SetupText("0 0 63 5 60 4"));
  p.Extended(kF1).Extended(kF3).Extended(kLeft);
  RunUntilWaiting();
  EXPECT_EQ(p.TextAt(6, 6, 26), "current  63 63 62 05 60 04");
  EXPECT_EQ(p.TextAt(6, 5, 26), "original 00 00 63 05 60 04");

  // F2 raises dark grey from 63 to 0, F4 white; Up raises the background
  // from 0 to 1.
  WriteRaw("setup.VX2", SetupText("0 63 63 5 60 4"));
  platform::HeadlessPlatform q;
  q.Extended(kF2).Extended(62).Extended(kUp);
  EXPECT_TRUE(platform::RunHeadless(q, [](platform::Platform& m) { return barvitko::RunBarvitko(m); }).scriptExhausted);
  EXPECT_EQ(q.TextAt(6, 6, 26), "current  01 00 00 05 60 04");
}

// No case presses Enter, so nothing is saved and each starts from the same file. F1 to F10 work in
// pairs on values 2 to 6, the odd key lowering and the even one raising; the arrows change value
// 1. The letters g, s, n and F load six values at once.
TEST_F(ColourSetupTest, EachKeyOnItsSlotAndTheScreenChangesLive) {
  WriteRaw("setup.VX2", SetupText("7 56 63 0 60 4"));
  struct Case {
    uint8_t key;
    bool extended;
    const char* shown;
  };
  const Case cases[] = {
      {kF1, true, "07 55 63 00 60 04"},  {kF2, true, "07 57 63 00 60 04"},  {kF3, true, "07 56 62 00 60 04"},
      {62, true, "07 56 00 00 60 04"},   {63, true, "07 56 63 63 60 04"},   {64, true, "07 56 63 01 60 04"},
      {65, true, "07 56 63 00 59 04"},   {66, true, "07 56 63 00 61 04"},   {kF9, true, "07 56 63 00 60 03"},
      {kF10, true, "07 56 63 00 60 05"}, {'9', false, "07 56 63 00 60 03"}, {'0', false, "07 56 63 00 60 05"},
      {kUp, true, "08 56 63 00 60 04"},  {kRight, true, "08 56 63 00 60 04"}, {kDown, true, "06 56 63 00 60 04"},
      {kLeft, true, "06 56 63 00 60 04"}, {'g', false, "46 04 62 32 52 20"}, {'G', false, "46 04 62 32 52 20"},
      {'s', false, "56 43 31 11 03 27"}, {'n', false, "04 32 52 00 46 38"}, {'F', false, "16 02 30 06 46 42"},
      {'V', false, "07 56 63 00 60 04"}, {kHome, true, "07 56 63 00 60 04"}, {kPgUp, true, "07 56 63 00 60 04"},
      {'x', false, "07 56 63 00 60 04"},
  };
  for (const Case& c : cases) {
    platform::HeadlessPlatform q;
    if (c.extended) {
      q.Extended(c.key);
    } else {
      q.Press(c.key);
    }
    EXPECT_TRUE(platform::RunHeadless(q, [](platform::Platform& m) { return barvitko::RunBarvitko(m); }).scriptExhausted);
    EXPECT_EQ(q.TextAt(15, 6, 17), c.shown) << int(c.key);
    // The six colours show the values being edited, the border slot 1.
    const std::string shown = c.shown;
    // Each value takes two digits and a blank, so value 1 starts at 0, value 2 at 3 and value 6 at
    // 15. They drive palette entries 7, 8 and 4.
    const int slot1 = std::stoi(shown.substr(0, 2));
    EXPECT_EQ(q.video.border, slot1) << int(c.key);
    EXPECT_EQ(q.video.palette[7], slot1) << int(c.key);
    EXPECT_EQ(q.video.palette[4], std::stoi(shown.substr(15, 2))) << int(c.key);
    EXPECT_EQ(q.video.palette[8], std::stoi(shown.substr(3, 2))) << int(c.key);
  }
}

TEST_F(ColourSetupTest, EnterSavesLine10AndLeavesTheAdapterAsModeSetLeavesIt) {
  WriteRaw("setup.VX2", SetupText("7 56 63 0 60 4"));
  // The g loads 46 4 62 32 52 20, and F2 then raises the second of these values to 5.
  p.Press('g').Extended(kF2).Press(13);
  EXPECT_EQ(Run().exitCode, 0);
  EXPECT_EQ(ReadRaw("setup.VX2"), SetupText("46 5 62 32 52 20 "));
  EXPECT_EQ(p.video.palette, platform::kStandardPalette);
  EXPECT_EQ(p.video.border, 0);
  EXPECT_TRUE(p.video.cursorVisible);
  EXPECT_EQ(p.RowText(5), std::string(80, ' '));
  EXPECT_EQ(Names("."), std::vector<std::string>{"setup.VX2"});
}

TEST_F(ColourSetupTest, ValuesNobodyTouchedAreSavedAsTheyStood) {
  // The palette keeps the low six bits: 70 & 63 is 6 and -1 & 63 is 63. Only value 2 is edited, so
  // the file must still hold 70 and -1 afterwards.
  WriteRaw("setup.VX2", SetupText("70 56 -1 0 60 4"));
  p.Extended(kF2).Press(13);
  EXPECT_EQ(Run().exitCode, 0);
  EXPECT_EQ(ReadRaw("setup.VX2"), SetupText("70 57 -1 0 60 4 "));

  // On the screen they are what the palette makes of them.
  platform::HeadlessPlatform q;
  EXPECT_TRUE(platform::RunHeadless(q, [](platform::Platform& m) { return barvitko::RunBarvitko(m); }).scriptExhausted);
  EXPECT_EQ(q.TextAt(6, 5, 26), "original 06 57 63 00 60 04");
  EXPECT_EQ(q.video.palette[7], 6);
}

TEST_F(ColourSetupTest, EscLeavesTheFileByteForByte) {
  const std::string odd = SetupText("7  56 63 0 60 4") + "extra\n\x1A" "tail";
  WriteRaw("setup.VX2", odd);
  p.Press('g').Extended(kF2).Extended(kLeft).Press(27);
  EXPECT_EQ(Run().exitCode, 0);
  EXPECT_EQ(ReadRaw("setup.VX2"), odd);
}

TEST_F(ColourSetupTest, AShortFileIsCompletedBeforeEditingAndSavingKeeps16Lines) {
  // Completing the file happens at the start and outlasts Esc, which gives up only the edits.
  std::string eight;
  for (int i = 0; i < 8; ++i) eight += barvitko::DefaultLines()[i] + "\r\n";
  WriteRaw("setup.VX2", eight);
  p.Press(27);
  EXPECT_EQ(Run().exitCode, 0);
  EXPECT_EQ(ReadRaw("setup.VX2"), SetupText("7 56 63 0 60 4 "));

  WriteRaw("setup.VX2", SetupText("7 56 63 0 60 4") + "line 17\r\nline 18\r\n");
  p.Extended(kF1).Press(13);
  EXPECT_EQ(Run().exitCode, 0);
  EXPECT_EQ(ReadRaw("setup.VX2"), SetupText("7 55 63 0 60 4 "));
}

TEST_F(ColourSetupTest, TypedAheadKeysAreDroppedButAnEnterLastStillSaves) {
  WriteRaw("setup.VX2", SetupText("7 56 63 0 60 4"));
  // F2, then F2 and Enter typed ahead at the same moment: the second F2
  // is dropped, the Enter still ends and saves.
  p.PressAt(100, 0).PressAt(100, kF2).PressAt(100, 0).PressAt(100, kF2).PressAt(100, 13);
  // If the second F2 counted, value 2 would be saved as 58.
  EXPECT_EQ(Run().exitCode, 0);
  EXPECT_EQ(ReadRaw("setup.VX2"), SetupText("7 57 63 0 60 4 "));
}

TEST_F(ColourSetupTest, ABrokenLine10EndsWithTheRunError) {
  // The failed number conversion becomes the exit code before the waiting Enter can save anything.
  WriteRaw("setup.VX2", SetupText("seven 56 63 0 60 4"));
  p.Press(13);
  EXPECT_EQ(Run().exitCode, 106);
  EXPECT_EQ(ReadRaw("setup.VX2"), SetupText("seven 56 63 0 60 4"));
}

#ifdef BARVITKO_BINARY
// The 24-bit colour the terminal shows for a palette value.
std::string TrueColour(int paletteValue) {
  // Gives the same r;g;b decimals that ForegroundOf cuts out of the pane, so the two can be
  // compared as text.
  const platform::Rgb6 c = platform::StandardDac(paletteValue);
  using platform::terminal::Scale6To8;
  return std::to_string(Scale6To8(c.r)) + ";" + std::to_string(Scale6To8(c.g)) + ";" + std::to_string(Scale6To8(c.b));
}

// The foreground the pane shows for the first character of text: the last
// colour set before it on its line (blank cells may keep stale colours,
// so only a visible text tells).
std::string ForegroundOf(const std::string& coloured, const std::string& text) {
  const size_t at = coloured.find(text);
  if (at == std::string::npos) return "(text not shown)";
  const size_t lineStart = coloured.rfind('\n', at) == std::string::npos ? 0 : coloured.rfind('\n', at);
  const std::string line = coloured.substr(lineStart, at - lineStart);
  const size_t sgr = line.rfind("\x1b[38;2;");
  const size_t reset = line.rfind("\x1b[39m");
  if (sgr == std::string::npos || (reset != std::string::npos && reset > sgr)) return "(default)";
  // The prefix is 7 characters long, so ESC[38;2;85;85;85m gives 85;85;85.
  return line.substr(sgr + 7, line.find('m', sgr) - sgr - 7);
}

TEST_F(ColourSetupTest, TheRealProgramChangesAColourLiveAndSavesIt) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  const std::string before = SetupText("7 56 63 0 60 4");
  WriteRaw("setup.VX2", before);
  TmuxSession tmux(root_.string(), "barvitko");
  ASSERT_TRUE(tmux.WaitFor("$"));
  // The typed command holds rc=$? and not rc=0, so the later wait for rc=0 matches only what the
  // shell prints once the program has ended.
  tmux.Keys(ShellQuoted(std::string(BARVITKO_BINARY) + "; echo rc=$?") + " Enter");
  ASSERT_TRUE(tmux.WaitFor("current  07 56 63 00 60 04")) << tmux.Pane();
  // The dark grey texts (colour 8) show palette value 56, white (15) 63.
  EXPECT_EQ(ForegroundOf(tmux.Coloured(), "setup.vx2"), TrueColour(56));
  // The initial of this word is light red on the test card, so the search starts at its second
  // letter, which is white.
  EXPECT_EQ(ForegroundOf(tmux.Coloured(), "ursor"), TrueColour(63));

  tmux.Keys("F2");
  // The wait has to come before the colour checks, or the pane could be read before the program
  // has redrawn it.
  ASSERT_TRUE(tmux.WaitFor("current  07 57 63 00 60 04")) << tmux.Pane();
  EXPECT_EQ(ForegroundOf(tmux.Coloured(), "setup.vx2"), TrueColour(57)) << tmux.Coloured();
  EXPECT_EQ(ForegroundOf(tmux.Coloured(), "Pre-defined"), TrueColour(57));
  EXPECT_EQ(ForegroundOf(tmux.Coloured(), "ursor"), TrueColour(63));
  EXPECT_EQ(ReadRaw("setup.VX2"), before);  // nothing written before Enter

  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("rc=0")) << tmux.Pane();
  EXPECT_EQ(ReadRaw("setup.VX2"), SetupText("7 57 63 0 60 4 "));
  EXPECT_EQ(Names("."), std::vector<std::string>{"setup.VX2"});
  EXPECT_EQ(tmux.Flag("alternate_on"), "0");
}

TEST_F(ColourSetupTest, TheSecondKeyForF10WorksInTheRealTerminal) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  WriteRaw("setup.VX2", SetupText("7 56 63 0 60 4"));
  TmuxSession tmux(root_.string(), "barvitko0");
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Keys(ShellQuoted(std::string(BARVITKO_BINARY) + "; echo rc=$?") + " Enter");
  ASSERT_TRUE(tmux.WaitFor("current  07 56 63 00 60 04")) << tmux.Pane();
  // The 0 acts as F10 and raises value 6 from 4 to 5; Escape then leaves the file without that
  // change.
  tmux.Keys("0");
  ASSERT_TRUE(tmux.WaitFor("current  07 56 63 00 60 05")) << tmux.Pane();
  tmux.Keys("Escape");
  ASSERT_TRUE(tmux.WaitFor("rc=0")) << tmux.Pane();
  EXPECT_EQ(ReadRaw("setup.VX2"), SetupText("7 56 63 0 60 4"));
}
#endif

}  // namespace
