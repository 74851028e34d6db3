#include "screen_kit/screen_kit.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "tests/support/recording_platform.h"

namespace {

using platform::Cell;
using platform::HeadlessPlatform;

void Fill(HeadlessPlatform& p, Cell c) {
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) p.screen.WriteCell(col, row, c);
}

TEST(DrawFrame, LeavesTheOuterColumnsAndTheInteriorAlone) {
  HeadlessPlatform p;
  Fill(p, {'x', 0x1E});
  p.screen.TextBackground(7);
  kit::DrawFrame(p, 2, 1, 79, 25, 15, 8);

  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(p.screen.ReadCell(1, row), (Cell{'x', 0x1E})) << "row " << row;
    EXPECT_EQ(p.screen.ReadCell(80, row), (Cell{'x', 0x1E})) << "row " << row;
  }
  EXPECT_EQ(p.screen.ReadCell(40, 12), (Cell{'x', 0x1E}));
  EXPECT_EQ(p.screen.WindowLeft(), 3);
  EXPECT_EQ(p.screen.WindowTop(), 2);
  EXPECT_EQ(p.screen.WindowRight(), 78);
  EXPECT_EQ(p.screen.WindowBottom(), 24);
}

TEST(DrawFrame, LightTopAndLeftDarkBottomAndRight) {
  HeadlessPlatform p;
  p.screen.TextBackground(7);
  kit::DrawFrame(p, 2, 1, 79, 25, 15, 8);
  struct {
    int col, row;
    const char* glyph;
    uint8_t attr;
  } cells[] = {
      {2, 1, "┌", 0x7F},  {79, 1, "┐", 0x78},  {2, 25, "└", 0x7F}, {79, 25, "┘", 0x78},
      {40, 1, "─", 0x7F}, {40, 25, "─", 0x78}, {2, 13, "│", 0x7F}, {79, 13, "│", 0x78},
  };
  for (const auto& c : cells) {
    EXPECT_EQ(p.TextAt(c.col, c.row, 1), c.glyph) << c.col << "," << c.row;
    EXPECT_EQ(p.AttrAt(c.col, c.row), c.attr) << c.col << "," << c.row;
  }
}

TEST(DrawFrame, PositionsAreRelativeToTheWindow) {
  HeadlessPlatform p;
  p.screen.Window(11, 6, 60, 20);
  kit::DrawFrame(p, 1, 1, 5, 3, 15, 8);
  EXPECT_EQ(p.TextAt(11, 6, 5), "┌───┐");
  EXPECT_EQ(p.TextAt(11, 8, 5), "└───┘");
  EXPECT_EQ(p.screen.WindowLeft(), 12);
  EXPECT_EQ(p.screen.WindowTop(), 7);
  EXPECT_EQ(p.screen.WindowRight(), 14);
  EXPECT_EQ(p.screen.WindowBottom(), 7);
}

TEST(DrawFrame, ACornerInTheLastCellDoesNotScroll) {
  HeadlessPlatform p;
  kit::DrawFrame(p, 1, 1, 80, 25, 15, 8);
  EXPECT_EQ(p.TextAt(1, 1, 3), "┌──");
  EXPECT_EQ(p.TextAt(78, 25, 3), "──┘");
}

// The window as left, top, right, bottom.
std::string WindowOf(const platform::TextScreen& s) {
  return std::to_string(s.WindowLeft()) + "," + std::to_string(s.WindowTop()) + "," +
         std::to_string(s.WindowRight()) + "," + std::to_string(s.WindowBottom());
}

// Where the window is after a box: the frame's interior for OpenBox, the
// whole screen for DrawBox; both draw at the positions given.
TEST(Boxes, OpenBoxStartsFromTheScreenAndLeavesTheInteriorDrawBoxTheScreen) {
  HeadlessPlatform p;
  p.screen.TextBackground(7);
  p.screen.Window(11, 6, 60, 20);
  kit::OpenBox(p, 3, 2, 12, 8, kit::kSunken);
  EXPECT_EQ(p.TextAt(3, 2, 1) + p.TextAt(12, 8, 1), "┌┘");
  EXPECT_EQ(p.AttrAt(3, 2), 0x78);
  EXPECT_EQ(p.AttrAt(12, 8), 0x7F);
  EXPECT_EQ(WindowOf(p.screen), "4,3,11,7");

  // DrawBox counts from the window it finds; the fill writes inside.
  std::string filledIn;
  kit::DrawBox(p, 1, 1, 5, 3, kit::kRaised, [&](platform::TextScreen& w) {
    filledIn = WindowOf(w);
    w.Write("ab");
  });
  EXPECT_EQ(filledIn, "5,4,7,4");
  EXPECT_EQ(p.TextAt(4, 3, 1) + p.TextAt(5, 4, 2), "┌ab");
  EXPECT_EQ(p.AttrAt(4, 3), 0x7F);
  EXPECT_EQ(p.AttrAt(8, 4), 0x78);
  EXPECT_EQ(WindowOf(p.screen), "1,1,80,25");
  EXPECT_EQ(p.screen.CursorCol(), 1);
  EXPECT_EQ(p.screen.CursorRow(), 1);
}

TEST(Boxes, ATitledBoxWritesItsTitleInBlackWhichStays) {
  HeadlessPlatform p;
  p.screen.SetTextAttr(0x7C);
  p.screen.Window(11, 6, 60, 20);
  kit::OpenTitledBox(p, 20, 10, 40, 12, kit::kRaised, "Hi");
  EXPECT_EQ(p.TextAt(21, 11, 2), "Hi");
  EXPECT_EQ(p.AttrAt(21, 11), 0x70);
  EXPECT_EQ(p.AttrAt(20, 10), 0x7F);
  EXPECT_EQ(p.screen.TextAttr(), 0x70);
  EXPECT_EQ(WindowOf(p.screen), "21,11,39,11");
}

// What each writer sets before the text, and that the cursor ends after it.
TEST(WriteAt, EachVariantSetsOnlyWhatItsNameSays) {
  struct Case {
    const char* name;
    void (*write)(platform::TextScreen&);
    uint8_t attr;   // of the text and the screen's afterwards
    int col, row;   // where the text stands on the screen
  };
  const Case cases[] = {
      {"WriteAt", [](platform::TextScreen& s) { kit::WriteAt(s, 2, 3, "xy"); }, 0x1E, 11, 7},
      {"WriteColouredAt", [](platform::TextScreen& s) { kit::WriteColouredAt(s, 2, 3, 4, "xy"); }, 0x14, 11, 7},
      {"WriteAttrAt", [](platform::TextScreen& s) { kit::WriteAttrAt(s, 2, 3, 0x70, "xy"); }, 0x70, 11, 7},
      {"WriteOnScreenAt", [](platform::TextScreen& s) { kit::WriteOnScreenAt(s, 2, 3, "xy"); }, 0x1E, 2, 3},
  };
  for (const Case& c : cases) {
    HeadlessPlatform p;
    p.screen.SetTextAttr(0x1E);
    p.screen.Window(10, 5, 60, 20);
    c.write(p.screen);
    EXPECT_EQ(p.TextAt(c.col, c.row, 2), "xy") << c.name;
    EXPECT_EQ(p.AttrAt(c.col + 1, c.row), c.attr) << c.name;
    EXPECT_EQ(p.screen.TextAttr(), c.attr) << c.name;
    EXPECT_EQ(p.screen.CursorCol(), c.col + 2) << c.name;
    EXPECT_EQ(p.screen.CursorRow(), c.row) << c.name;
  }
}

struct UncrunchCase {
  const char* name;
  std::vector<uint8_t> bytes;
  struct Expect {
    int col, row;
    Cell cell;
  };
  std::vector<Expect> expect;
  friend void PrintTo(const UncrunchCase& c, std::ostream* os) { *os << c.name; }
};

class UncrunchTest : public ::testing::TestWithParam<UncrunchCase> {};

TEST_P(UncrunchTest, Decodes) {
  HeadlessPlatform p;
  Fill(p, {'#', 0x1E});
  const UncrunchCase& c = GetParam();
  kit::Uncrunch(p, c.bytes.data(), c.bytes.size());
  for (const auto& e : c.expect) {
    const Cell got = p.screen.ReadCell(e.col, e.row);
    EXPECT_EQ(got.ch, e.cell.ch) << e.col << "," << e.row;
    EXPECT_EQ(got.attr, e.cell.attr) << e.col << "," << e.row;
  }
}

std::vector<uint8_t> Repeat(uint8_t b, int n) { return std::vector<uint8_t>(n, b); }
std::vector<uint8_t> Join(std::vector<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Codes, UncrunchTest,
    ::testing::Values(
        UncrunchCase{"BlanksBeforeAnyColourAreBlackOnBlack",
                     {25, 2, 'A'},
                     {{1, 1, {' ', 0x00}}, {3, 1, {' ', 0x00}}, {4, 1, {'A', 0x00}}, {5, 1, {'#', 0x1E}}}},
        UncrunchCase{"ForegroundThenBackground", {15, 20, 'A'}, {{1, 1, {'A', 0x4F}}}},
        UncrunchCase{"BackgroundKeepsForegroundAndBlink", {27, 5, 17, 'A'}, {{1, 1, {'A', 0x95}}}},
        UncrunchCase{"ForegroundKeepsBackgroundAndBlink", {27, 17, 5, 'A', 27, 'B'},
                     {{1, 1, {'A', 0x95}}, {2, 1, {'B', 0x15}}}},
        UncrunchCase{"NewLineReturnsToTheLineStart", {'A', 'B', 24, 'C', 24, 24, 'D'},
                     {{1, 1, {'A', 0}}, {1, 2, {'C', 0}}, {2, 2, {'#', 0x1E}}, {1, 4, {'D', 0}}}},
        UncrunchCase{"NewLineAfterAFullRow", Join({Repeat('a', 80), {24, 'b'}}),
                     {{80, 1, {'a', 0}}, {1, 2, {'b', 0}}, {1, 3, {'#', 0x1E}}}},
        UncrunchCase{"AFullRowFlowsIntoTheNext", Repeat('a', 81), {{1, 2, {'a', 0}}, {2, 2, {'#', 0x1E}}}},
        UncrunchCase{"RepeatCountsOneMore", {7, 26, 3, 'x', 'y'},
                     {{1, 1, {'x', 7}}, {4, 1, {'x', 7}}, {5, 1, {'y', 7}}}},
        UncrunchCase{"ACountOfZeroWritesOne", {7, 25, 0, 'y'}, {{1, 1, {' ', 7}}, {2, 1, {'y', 7}}}},
        UncrunchCase{"Codes28To31CarryNothing", {28, 29, 30, 31, 'A'}, {{1, 1, {'A', 0}}}},
        UncrunchCase{"ArgumentsThatAreCutShortWriteNothing", {'A', 26, 5}, {{1, 1, {'A', 0}}, {2, 1, {'#', 0x1E}}}},
        UncrunchCase{"ArgumentsAreNotCharacters", {7, 26, 1, 'z', 25, 1},
                     {{1, 1, {'z', 7}}, {2, 1, {'z', 7}}, {3, 1, {' ', 7}}, {4, 1, {' ', 7}}, {5, 1, {'#', 0x1E}}}},
        UncrunchCase{"NothingBeyondTheScreen", Join({Repeat(24, 24), {26, 255, 'z', 26, 255, 'z', 24, 'q'}}),
                     {{1, 25, {'z', 0}}, {80, 25, {'z', 0}}, {1, 24, {'#', 0x1E}}}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(ShowRawScreen, CopiesTheImage) {
  HeadlessPlatform p;
  std::vector<uint8_t> image(4000);
  for (size_t i = 0; i < image.size(); i += 2) {
    image[i] = static_cast<uint8_t>('A' + (i / 2) % 26);
    image[i + 1] = static_cast<uint8_t>(i / 2);
  }
  kit::ShowRawScreen(p, image.data());
  EXPECT_EQ(p.screen.ReadCell(1, 1), (Cell{'A', 0}));
  EXPECT_EQ(p.screen.ReadCell(2, 1), (Cell{'B', 1}));
  EXPECT_EQ(p.screen.ReadCell(80, 25), (Cell{static_cast<uint8_t>('A' + 1999 % 26), static_cast<uint8_t>(1999)}));
}

TEST(ParkCursor, BlankInColourSevenAtTheWindowsCorner) {
  HeadlessPlatform p;
  Fill(p, {'x', 0x1E});
  p.screen.Window(5, 3, 40, 10);
  p.screen.TextBackground(1);
  p.screen.TextColor(14);
  p.screen.GotoXY(20, 5);
  kit::ParkCursor(p);
  EXPECT_EQ(p.screen.ReadCell(5, 3), (Cell{' ', 0x17}));
  EXPECT_EQ(p.screen.ReadCell(6, 3), (Cell{'x', 0x1E}));
  EXPECT_EQ(p.screen.CursorCol(), 5);
  EXPECT_EQ(p.screen.CursorRow(), 3);
  EXPECT_EQ(p.screen.TextAttr(), 0x17);
}

// Waits: how long they last, which keys they take, and the full-screen
// window and clear screen they leave.
class WaitTest : public TempDirTest {};

TEST_F(WaitTest, PauseOfZeroReturnsAtOnceAndClears) {
  HeadlessPlatform p;
  Fill(p, {'x', 0x1E});
  p.screen.Window(10, 5, 20, 8);
  p.PressAt(500, 'a');
  kit::PauseOrKey(p, 0);
  EXPECT_EQ(p.NowMs(), 0);
  EXPECT_EQ(p.KeysLeft(), 1u);
  EXPECT_EQ(p.screen.WindowLeft(), 1);
  EXPECT_EQ(p.screen.WindowBottom(), 25);
  EXPECT_EQ(p.TextAt(1, 1, 80), std::string(80, ' '));
  EXPECT_EQ(p.TextAt(1, 25, 80), std::string(80, ' '));
}

TEST_F(WaitTest, PauseOfZeroTakesTheWaitingKeys) {
  HeadlessPlatform p;
  p.PressAt(0, 'a').PressAt(0, 'b');
  kit::PauseOrKey(p, 0);
  EXPECT_EQ(p.KeysLeft(), 0u);
}

TEST_F(WaitTest, PauseLastsItsTenthsWithoutAKey) {
  HeadlessPlatform p;
  p.PressAt(30000, 'a');
  kit::PauseOrKey(p, 200);
  EXPECT_EQ(p.NowMs(), 20000);
  EXPECT_EQ(p.KeysLeft(), 1u);
}

TEST_F(WaitTest, PauseEndsAtTheKeyAndTakesIt) {
  HeadlessPlatform p;
  p.PressAt(5000, 'a');
  kit::PauseOrKey(p, 200);
  EXPECT_EQ(p.NowMs(), 5000);
  EXPECT_EQ(p.KeysLeft(), 0u);
}

struct AbortCase {
  const char* name;
  std::vector<uint8_t> keys;  // typed ahead
  bool ends;
  friend void PrintTo(const AbortCase& c, std::ostream* os) { *os << c.name; }
};

class WaitAbortTest : public TempDirTest, public ::testing::WithParamInterface<AbortCase> {};

// Only the last key typed counts: Ctrl+Backspace ends the program there.
TEST_P(WaitAbortTest, PauseOrKey) {
  HeadlessPlatform p;
  for (uint8_t k : GetParam().keys) p.PressAt(0, k);
  auto run = platform::RunHeadless(p, [](platform::Platform& q) {
    kit::PauseOrKey(q, 200);
    return 42;
  });
  EXPECT_EQ(run.exitCode, GetParam().ends ? 0 : 42);
  EXPECT_FALSE(run.scriptExhausted);
}

TEST_P(WaitAbortTest, WaitKey) {
  HeadlessPlatform p;
  for (uint8_t k : GetParam().keys) p.PressAt(0, k);
  auto run = platform::RunHeadless(p, [](platform::Platform& q) {
    kit::WaitKey(q);
    return 42;
  });
  EXPECT_EQ(run.exitCode, GetParam().ends ? 0 : 42);
  EXPECT_FALSE(run.scriptExhausted);
  if (GetParam().ends) {
    EXPECT_EQ(p.RowText(1).substr(0, 35), "One day... software will be free...");
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, WaitAbortTest,
                         ::testing::Values(AbortCase{"CtrlBackspace", {127}, true},
                                           AbortCase{"CtrlBackspaceLast", {'a', 127}, true},
                                           AbortCase{"CtrlBackspaceThenAKey", {127, 'a'}, false},
                                           AbortCase{"PlainKey", {'a'}, false}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(WaitTest, PauseOfZeroWithCtrlBackspaceWaitingEnds) {
  HeadlessPlatform p;
  p.PressAt(0, 127);
  auto run = platform::RunHeadless(p, [](platform::Platform& q) {
    kit::PauseOrKey(q, 0);
    return 42;
  });
  EXPECT_EQ(run.exitCode, 0);
}

TEST_F(WaitTest, WaitKeyWaitsForTheKeyAndClears) {
  HeadlessPlatform p;
  Fill(p, {'x', 0x1E});
  p.PressAt(3000, 'a').PressAt(3000, 'b').PressAt(9000, 'c');
  kit::WaitKey(p);
  EXPECT_EQ(p.NowMs(), 3000);
  EXPECT_EQ(p.KeysLeft(), 1u);
  EXPECT_EQ(p.TextAt(1, 1, 80), std::string(80, ' '));
}

TEST_F(WaitTest, ReadKeyCheckedDropsWhatWasTypedBefore) {
  HeadlessPlatform p;
  p.PressAt(0, 'a').PressAt(0, 'b').PressAt(700, 'c');
  EXPECT_EQ(kit::ReadKeyChecked(p), 'c');
  EXPECT_EQ(p.NowMs(), 700);
}

TEST_F(WaitTest, ReadKeyCheckedReturnsTheZeroOfAnExtendedKey) {
  HeadlessPlatform p;
  p.Extended(75);
  EXPECT_EQ(kit::ReadKeyChecked(p), 0);
  EXPECT_EQ(p.ReadKey(), 75);
}

// Keys that came in one burst with the key taken are typed keys; the scan
// code of an extended key taken goes with it; keys pressed while the
// program was busy (a notice's pause) are dropped.
TEST_F(WaitTest, ReadKeyCheckedKeepsTheRestOfABurstButNotKeysPressedMeanwhile) {
  HeadlessPlatform p;
  p.Burst("xyz").Burst(std::string("\0Kw", 3)).Burst("ab");
  std::string got;
  for (int i = 0; i < 5; ++i) got += static_cast<char>(kit::ReadKeyChecked(p));
  EXPECT_EQ(got, std::string("xyz\0w", 5));
  EXPECT_EQ(kit::ReadKeyChecked(p), 'a');
  const int64_t noticeAt = p.NowMs();
  p.PressAt(noticeAt + 500, 'q').PressAt(noticeAt + 3000, 'r');
  p.Delay(1000);
  EXPECT_EQ(kit::ReadKeyChecked(p), 'b');
  EXPECT_EQ(kit::ReadKeyChecked(p), 'r');
}

TEST_F(WaitTest, ReadKeyCheckedEndsOnCtrlBackspace) {
  HeadlessPlatform p;
  p.Press(127).Press('a');
  auto run = platform::RunHeadless(p, [](platform::Platform& q) { return kit::ReadKeyChecked(q); });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(p.KeysLeft(), 1u);  // the exit after Ctrl+Backspace waits for nothing
}

TEST(ErrorSound, SevenTonesOfTenMillisecondsWithGaps) {
  HeadlessPlatform p;
  kit::ErrorSound(p);
  const int hz[7] = {90, 150, 270, 360, 210, 150, 30};
  ASSERT_EQ(p.sounds.size(), 14u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(p.sounds[2 * i].hz, hz[i]);
    EXPECT_EQ(p.sounds[2 * i].atMs, 13 * i);
    EXPECT_EQ(p.sounds[2 * i + 1].hz, 0);
    EXPECT_EQ(p.sounds[2 * i + 1].atMs, 13 * i + 10);
  }
  EXPECT_EQ(p.NowMs(), 91);
}

}  // namespace
