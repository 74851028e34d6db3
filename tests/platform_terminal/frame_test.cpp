/*
 * Checks how a text screen and the state of its video adapter become bytes for a terminal. The
 * colour conversions are compared with a plain search or with known values. The FrameOnTerminal
 * tests change screen_ and video_ and then call Step, which composes the frame, renders it as the
 * difference from the last one, feeds the bytes to an emulated terminal and compares what that
 * shows with the screen. The states RenderFrame keeps must follow the emulated terminal from frame
 * to frame, so bytes rendered from them have to be fed to it before the next frame. The remaining
 * tests look at single functions, without the fixture.
 */
#include "platform/terminal/frame.h"

#include <gtest/gtest.h>

#include <memory>

#include <random>

#include "platform/cp852.h"
#include "platform/terminal/terminal_platform.h"
#include "vterm_oracle.h"

namespace platform::terminal {
namespace {

// The squared distance of a packed 0xRRGGBB colour from r, g, b. The root is left out because it
// would not change which of two colours is nearer.
int Distance(uint32_t rgb, int r, int g, int b) {
  const int dr = static_cast<int>(rgb >> 16) - r, dg = static_cast<int>((rgb >> 8) & 0xFF) - g,
            db = static_cast<int>(rgb & 0xFF) - b;
  return dr * dr + dg * dg + db * db;
}

TEST(NearestXterm256, IsNearestOfCubeAndGreys) {
  // Steps of 5 run from 0 to 255 inclusive, 52 levels a channel, which keeps the search over 240
  // entries for each colour affordable.
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 5) {
        // Above any possible distance: the largest is 3 * 255 * 255 = 195075.
        int best = 1 << 30;
        // The search begins at 16 because terminals let their users change the first 16 colours;
        // from 16 on come the colour cube and the grey ramp.
        for (int i = 16; i < 256; ++i) best = std::min(best, Distance(Xterm256Rgb(i), r, g, b));
        const uint8_t got = NearestXterm256(r, g, b);
        ASSERT_GE(got, 16);
        // Distances are compared, not numbers: two entries may be equally near, and either is
        // right.
        ASSERT_EQ(Distance(Xterm256Rgb(got), r, g, b), best) << r << "," << g << "," << b;
      }
}

TEST(NearestXterm256, ExactColoursMapToThemselves) {
  EXPECT_EQ(NearestXterm256(0, 0, 0), 16);
  EXPECT_EQ(NearestXterm256(255, 255, 255), 231);
  // The cube's levels are 0, 95, 135, 175, 215 and 255, so 95, 135, 215 are levels 1, 2 and 4,
  // which makes colour 68.
  EXPECT_EQ(NearestXterm256(95, 135, 215), 16 + 36 * 1 + 6 * 2 + 4);
  EXPECT_EQ(NearestXterm256(128, 128, 128), 244);  // grey ramp 8 + 10 * 12
}

// The full 63 must come out as the full 255. A shift by two bits would give 252, and white would
// no longer be white.
TEST(Scale6To8, SpansTheWholeRange) {
  EXPECT_EQ(Scale6To8(0), 0);
  EXPECT_EQ(Scale6To8(21), 85);
  EXPECT_EQ(Scale6To8(42), 170);
  EXPECT_EQ(Scale6To8(63), 255);
}

// The generator comes in by reference, so the picture is part of the test's one repeatable
// sequence of draws.
std::array<uint8_t, 176 * 14> RandomPicture(std::mt19937& rng) {
  std::array<uint8_t, 176 * 14> bits{};
  for (auto& b : bits) b = static_cast<uint8_t>(rng());
  return bits;
}

// One terminal to run the tests on: how it takes colours, its size, and who sets its palette.
struct Setting {
  ColourMode mode;
  int cols, rows;
  // Whether an erase fills cells with the current background; where it does not, Step demands that
  // blanks are written instead.
  bool erasesInColour = true;
  // With None the colours are fitted to the mode; with the others the frame brings a palette of
  // its own, and a changed DAC value need not touch any cell.
  PaletteLoad load = PaletteLoad::None;
};

// Holds the screen, the adapter and the emulated terminal, with a render state for each of the two
// ways of drawing. A test changes screen_ and video_ freely and calls Step to have the result
// shown and checked.
class FrameOnTerminal : public ::testing::TestWithParam<Setting> {
 protected:
  FrameOnTerminal() : term_(GetParam().rows, GetParam().cols) {
    state_.cols = GetParam().cols;
    state_.rows = GetParam().rows;
    state_.erasesInColour = GetParam().erasesInColour;
    // The member's initializer copied state_ before the size was set in this body, so it is copied
    // again.
    hintedState_ = state_;
  }

  // Renders the next frame after what the terminal shows, feeds it to the
  // terminal and checks what the terminal shows.
  std::string Step(const char* what) {
    const TermFrame next = ComposeFrame(screen_, video_, GetParam().mode, GetParam().load);
    // The terminal back end's way: only the cells written since the last
    // frame are composed and compared, unless the adapter changed. It must
    // give the very frame and bytes of the whole-frame way.
    bool sameAdapter = incremental_ && video_ == lastVideo_;
    // The answer of UpdateFrame replaces the flag: if it is false, RenderFrame below gets no list
    // of changes and has to look at every cell.
    if (sameAdapter)
      sameAdapter = UpdateFrame(*incremental_, screen_, video_, GetParam().mode, screen_.Changes());
    else
      incremental_ = std::make_unique<TermFrame>(ComposeFrame(screen_, video_, GetParam().mode, GetParam().load));
    lastVideo_ = video_;
    EXPECT_TRUE(incremental_->cells == next.cells) << what;
    EXPECT_EQ(incremental_->cursorVisible, next.cursorVisible) << what;
    const std::string hinted = RenderFrame(hintedState_, *incremental_, sameAdapter ? &screen_.Changes() : nullptr);
    // Taken only now, because the changes are used twice above: by UpdateFrame and through the
    // pointer given to RenderFrame.
    screen_.TakeChanges();
    const std::string bytes = RenderFrame(state_, next);
    // As both ways give the same bytes, feeding them once tests both.
    EXPECT_EQ(hinted, bytes) << what;
    term_.Feed(bytes);
    // A terminal that erases in its default colours gets blanks instead.
    if (!GetParam().erasesInColour) {
      // The first pattern is the tail of an erase of 80 cells, "\x1b[80X"; the others erase parts
      // of a line or of the screen.
      for (const char* erase : {"0X", "\x1b[K", "\x1b[1K", "\x1b[J", "\x1b[1J"})
        EXPECT_EQ(bytes.find(erase), std::string::npos) << what << erase;
    }
    // On a terminal larger than the screen the picture may start away from the corner, so the cell
    // and cursor checks all need this offset.
    const int left = state_.Left(), top = state_.Top();
    // Mismatch describes a difference and is empty when there is none; the second check does the
    // same for the area around the picture.
    EXPECT_EQ(term_.Mismatch(screen_, video_, GetParam().mode, left, top, GetParam().load), "") << what;
    EXPECT_EQ(term_.SurroundMismatch(video_, GetParam().mode, left, top, GetParam().load), "") << what;
    EXPECT_EQ(term_.cursorVisible, next.cursorVisible) << what;
    // A hidden cursor may stand anywhere, so its place is checked only when it shows.
    if (next.cursorVisible) {
      EXPECT_EQ(term_.CursorCol(), left + screen_.CursorCol()) << what;
      EXPECT_EQ(term_.CursorRow(), top + screen_.CursorRow()) << what;
    }
    return bytes;
  }

  // A random attribute. A terminal whose palette is ours has as many
  // colours as slots; the Linux console only eight for backgrounds,
  // which seven colours and the border fill.
  uint8_t Attr(uint32_t random) const {
    // Without a palette of ours any of the 256 attributes will do.
    if (GetParam().load == PaletteLoad::None) return static_cast<uint8_t>(random);
    static constexpr uint8_t kSeven[] = {0, 4, 7, 8, 12, 15, 9};
    // Separate bits choose the blink bit, the background and the foreground. A background from 8
    // up sets bit 7 by itself: 0x00020300 picks entry 4, colour 12, behind entry 2, colour 7, and
    // gives 0xC7.
    return static_cast<uint8_t>((random & 0x80) | kSeven[(random >> 8) % 7] << 4 | kSeven[(random >> 16) % 7]);
  }

  // Inserts, deletes or scrolls up a line (op 0, 1, 2) in a random window
  // in the colour attr() gives, and returns the op; the window is the full
  // screen again after it.
  template <typename Below, typename AttrOf>
  int ChangeLinesInAWindow(Below& below, AttrOf attr) {
    // The left edge falls in 1 to 20, the right in 60 to 80, the top in 1 to 10 and the bottom in
    // 15 to 25, so a window has at least 6 rows and 41 columns.
    screen_.Window(1 + below(20), 1 + below(10), 60 + below(21), 15 + below(11));
    screen_.SetTextAttr(attr());
    // Rows count from the top of the window; 1 to 5 fit in the smallest one.
    screen_.GotoXY(1, 1 + below(5));
    const int op = below(3);
    if (op == 0) screen_.InsLine();
    if (op == 1) screen_.DelLine();
    if (op == 2) {
      // The window's height is the number of its last row; a line ended there has nowhere to go
      // and scrolls the window.
      screen_.GotoXY(1, screen_.WindowBottom() - screen_.WindowTop() + 1);
      screen_.WriteLn(Cp("dolů"));
    }
    // The tests go on to place text by screen coordinates, which a window left behind would shift.
    screen_.FullWindow();
    return op;
  }

  TextScreen screen_;
  VideoAdapter video_;
  VTermOracle term_;
  // What the terminal shows, as far as RenderFrame knows. RenderFrame brings it up to date on each
  // call, so the two ways need a state apiece.
  TermState state_;
  TermState hintedState_ = state_;
  // The frame kept from step to step and updated from the changes; empty until the first Step.
  std::unique_ptr<TermFrame> incremental_;
  // The adapter as of the last Step, kept to tell whether the update from changes alone may be
  // used.
  VideoAdapter lastVideo_;
};

TEST_P(FrameOnTerminal, FullFrameOverOldContentShowsEveryCell) {
  // Leaves text, colours, blinking and an odd cursor position behind, so the first frame cannot
  // count on a fresh terminal.
  term_.Feed("\x1b[31;44mleft over \x1b[5mtext\x1b[10;10H");
  // The character repeats every 256 cells, and i * 7 alone would repeat with it. Adding i / 256
  // parts them: cells 5 and 261 both hold character 5, with attributes 35 and 36.
  for (int i = 0; i < kScreenCols * kScreenRows; ++i)
    screen_.WriteCell(i % kScreenCols + 1, i / kScreenCols + 1,
                      Cell{static_cast<uint8_t>(i), static_cast<uint8_t>(i * 7 + i / 256)});
  screen_.GotoXY(33, 12);
  video_.border = 3;
  Step("full frame");
}

// Lines inserted, deleted and scrolled in windows change whole rows of a
// window: the frame drawn from the changes alone is the whole frame.
TEST_P(FrameOnTerminal, WindowsScrolledLineByLineAreDrawnFromTheirChanges) {
  // A fixed seed gives the same changes on every run, so a reported step can be reached again.
  std::mt19937 rng(35);
  auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int row = 1; row <= kScreenRows; ++row) {
    screen_.GotoXY(1, row);
    screen_.SetTextAttr(static_cast<uint8_t>(0x17 + row));
    // Each row has its number and its own attribute, so a row moved to the wrong place differs
    // from the one that belongs there.
    screen_.Write(Cp("Kůň úpěl ďábelské ódy, řádek ") + std::to_string(row));
  }
  Step("filled");
  for (int step = 0; step < 40; ++step) {
    const int op = ChangeLinesInAWindow(below, [&] { return static_cast<uint8_t>(0x70 | below(16)); });
    Step(op == 0 ? "line inserted" : op == 1 ? "line deleted" : "scrolled");
    // Later frames build on this one and would only repeat the failure, so the first bad step is
    // named and the test ends.
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "at step " << step;
      return;
    }
  }
}

// Makes one kind of change at a time, picked by chance, and shows it at once. The kinds pile up
// over 400 steps, so each is met in many states of the others, such as a scroll while a picture
// font is loaded.
TEST_P(FrameOnTerminal, RandomUpdatesKeepTheTerminalInStep) {
  std::mt19937 rng(20240611);
  auto below = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Needed before the loop: the "nothing" step expects no bytes, which holds only once the
  // terminal shows the current frame.
  Step("first frame");
  for (int step = 0; step < 400; ++step) {
    const char* what = "";
    // Thirteen equal chances: cell writes take three of them, and 12 falls to the default.
    switch (below(13)) {
      case 0:
      case 1:
      case 2: {
        what = "cells";
        const int n = 1 + below(40);
        for (int k = 0; k < n; ++k)
          screen_.WriteCell(1 + below(80), 1 + below(25), Cell{static_cast<uint8_t>(rng()), Attr(rng())});
        break;
      }
      case 3:
        what = "text";
        screen_.SetTextAttr(Attr(rng()));
        screen_.GotoXY(1 + below(80), 1 + below(25));
        screen_.Write(Cp("Přílišný žluťoučký kůň úpěl ďábelské ódy █▀▄"));
        break;
      case 4:
        what = "palette";
        // A palette register holds the number of one of the 64 DAC registers, not a colour.
        video_.palette[below(16)] = static_cast<uint8_t>(below(64));
        break;
      case 5:
        what = "dac";
        video_.dac[below(64)] = Rgb6{static_cast<uint8_t>(below(64)), static_cast<uint8_t>(below(64)),
                                     static_cast<uint8_t>(below(64))};
        break;
      case 6:
        what = "blink";
        video_.blink = !video_.blink;
        break;
      case 7: {
        what = "font";
        const int f = below(3);
        if (f == 0) video_.LoadProgramFont();
        if (f == 1) video_.LoadPicture(RandomPicture(rng).data());
        // Back to the adapter's own font; the comma makes both assignments depend on the one
        // condition.
        if (f == 2) video_.font = FontKind::Adapter, video_.pictureInBlock3 = false;
        break;
      }
      case 8:
        what = "cursor";
        screen_.GotoXY(1 + below(80), 1 + below(25));
        if (below(3) == 0) video_.cursorVisible = !video_.cursorVisible;
        break;
      case 9:
        what = "border";
        video_.border = static_cast<uint8_t>(below(64));
        break;
      case 10:
        what = "cleared and redrawn";
        screen_.SetTextAttr(Attr(rng()));
        screen_.ClrScr();
        for (int k = 0; k < 30; ++k) {
          screen_.GotoXY(1 + below(80), 1 + below(25));
          screen_.Write(Cp("úhoz █"));
        }
        break;
      case 11: {
        what = "window scrolled";
        ChangeLinesInAWindow(below, [&] { return Attr(rng()); });
        break;
      }
      default: {
        what = "nothing";
        // Rendering would move the state on, so a copy is used and state_ still matches the
        // terminal when Step runs below.
        TermState copy = state_;
        EXPECT_EQ(RenderFrame(copy, ComposeFrame(screen_, video_, GetParam().mode, GetParam().load)), "");
        break;
      }
    }
    Step(what);
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "at step " << step;
      return;
    }
  }
}

TEST_P(FrameOnTerminal, OnlyChangedCellsAreRedrawn) {
  // Ten cells with foreground 14, spread from column 3 to 66 and from row 2 to 20; their number is
  // what the DAC check below counts.
  for (int k = 0; k < 10; ++k) screen_.WriteCell(3 + 7 * k, 2 + 2 * k, Cell{'A', 0x1E});
  Step("first frame");

  // The counter adds up over frames, so it is set back before every frame that is to be counted.
  term_.damagedCells = 0;
  screen_.WriteCell(40, 20, Cell{'x', 0x07});
  const std::string bytes = Step("one cell");
  EXPECT_EQ(term_.damagedCells, 1);
  EXPECT_LT(bytes.size(), 80u) << bytes;

  // A new DAC value for colour 14 changes exactly the ten cells drawn in
  // it; where the terminal's palette is ours, only the palette changes.
  term_.damagedCells = 0;
  // The attribute's colour leads to a palette register and that to a DAC register, so the register
  // to change is looked up and not taken to be 14.
  video_.dac[video_.palette[14]] = Rgb6{10, 20, 30};
  Step("dac");
  EXPECT_EQ(term_.damagedCells, GetParam().load == PaletteLoad::None ? 10 : 0);

  // Blink off: bit 7 now means a bright background, for those cells only.
  screen_.WriteCell(70, 3, Cell{'b', 0x9F});
  screen_.WriteCell(10, 24, Cell{'c', 0xC0});
  Step("blinking cells");
  term_.damagedCells = 0;
  // Only 0x9F and 0xC0 have bit 7 set. Their backgrounds go from 1 to 9 and from 4 to 12, while
  // the cells in 0x1E and 0x07 stay as they are.
  video_.blink = false;
  Step("blink off");
  EXPECT_EQ(term_.damagedCells, 2);
}

// The terminal keeps its colours from one frame to the next: a cell in the
// colours last used needs none, after a full redraw too.
TEST_P(FrameOnTerminal, ColoursAreSentOnlyWhereTheyChange) {
  screen_.TextBackground(1);
  screen_.TextColor(14);
  screen_.ClrScr();
  screen_.Write("ab");
  Step("full frame");
  screen_.Write("c");
  const std::string same = Step("a cell in the same colours");
  // Colour sequences end in 'm' and the text written has none, so the letter alone gives them
  // away.
  EXPECT_EQ(same.find('m'), std::string::npos) << same;
  EXPECT_LE(same.size(), 8u) << same;
  screen_.TextColor(15);
  screen_.Write("d");
  const std::string other = Step("a cell in another foreground");
  // The background stays blue. Sending it again would take "48;" in truecolor and a code with a 4
  // in the other modes, where even the bare digit must be missing.
  EXPECT_EQ(other.find(GetParam().mode == ColourMode::Truecolor ? "48;" : "4"), std::string::npos) << other;
}

// A palette fade over a picture changes every cell in a few pairs of
// colours: the change costs a colour change per pair, not one per run.
TEST_P(FrameOnTerminal, AFadeOverAPictureChangesColoursOncePerPair) {
  // The six colours in these pairs, 1, 2, 4, 10, 12 and 14, are the ones the fade changes.
  static constexpr uint8_t kPairs[] = {0x1E, 0x2C, 0x4A};
  // Runs are three cells wide and the pairs move on by one in each row. Drawn row by row, 27 runs
  // a row would cost a colour change each; drawn pair by pair, three pairs need only a few.
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col)
      screen_.WriteCell(col, row, Cell{0xDC, kPairs[(col / 3 + row) % 3]});  // half blocks
  Step("picture");
  for (const int c : {1, 2, 4, 10, 12, 14}) video_.dac[video_.palette[c]] = Rgb6{20, 30, static_cast<uint8_t>(40 + c)};
  const std::string faded = Step("faded");
  size_t colourChanges = 0;
  // Counts the sequences that end in 'm' after their digits and semicolons; cursor moves begin
  // alike but end in other letters.
  for (size_t at = faded.find("\x1b["); at != std::string::npos; at = faded.find("\x1b[", at + 1)) {
    const size_t end = faded.find_first_not_of("0123456789;", at + 2);
    if (end != std::string::npos && faded[end] == 'm') ++colourChanges;
  }
  // Room for two colour sequences for each of the three pairs.
  EXPECT_LE(colourChanges, 6u) << faded.size() << " bytes";
}

// A whole new screen starts from erased cells, so that nothing the old one
// left in them stays; the next update again sends only what changed.
TEST_P(FrameOnTerminal, ReplacedScreenIsDrawnOnErasedCells) {
  screen_.TextBackground(1);
  screen_.ClrScr();
  for (int row = 1; row <= 25; ++row) screen_.Write(std::string(80, '\xDC'));  // half blocks
  Step("old screen");
  screen_.TextBackground(7);
  screen_.TextColor(0);
  screen_.ClrScr();
  screen_.GotoXY(10, 5);
  screen_.Write(Cp("Vážení uživatelé,"));
  const std::string replaced = Step("new screen");
  // Any of three ways counts: the whole screen erased, a row of 80 cells erased, or 80 blanks
  // written where erasing does not fill in colour.
  const bool erased = replaced.find("\x1b[2J") != std::string::npos || replaced.find("\x1b[80X") != std::string::npos ||
                      replaced.find(std::string(80, ' ')) != std::string::npos;
  EXPECT_TRUE(erased) << replaced;
  // Written blanks for 25 rows of 80 already take 2000 bytes, hence the higher limit for terminals
  // that do not erase in colour.
  EXPECT_LT(replaced.size(), GetParam().erasesInColour ? 600u : 2400u);
  term_.damagedCells = 0;
  screen_.Write("!");
  Step("one more cell");
  // The new screen must leave the state in step with the terminal; otherwise this frame would
  // touch more than the one cell.
  EXPECT_EQ(term_.damagedCells, 1);
}

// Builds names such as Ansi16_80x25_Osc4. GoogleTest wants them unique and made of letters, digits
// and underscores, so a new field in Setting that tells two instances apart has to appear here
// too.
std::string SettingName(const ::testing::TestParamInfo<Setting>& info) {
  // Indexed by the enum's value, so the order must be that of ColourMode; the same goes for the
  // next array and PaletteLoad.
  const char* mode[] = {"Truecolor", "Xterm256", "Ansi16"};
  const char* load[] = {"", "_Osc4", "_LinuxConsole"};
  return std::string(mode[static_cast<int>(info.param.mode)]) + "_" + std::to_string(info.param.cols) + "x" +
         std::to_string(info.param.rows) + (info.param.erasesInColour ? "" : "_NoBce") +
         load[static_cast<int>(info.param.load)];
}

// The sizes are an exact fit, one spare row and column, which cannot be split evenly, and a wide
// surround. A palette of ours is tried with the 16-colour mode only.
INSTANTIATE_TEST_SUITE_P(Modes, FrameOnTerminal,
                         ::testing::Values(Setting{ColourMode::Truecolor, 80, 25}, Setting{ColourMode::Xterm256, 80, 25},
                                           Setting{ColourMode::Ansi16, 80, 25}, Setting{ColourMode::Truecolor, 100, 32},
                                           Setting{ColourMode::Xterm256, 81, 26},
                                           Setting{ColourMode::Truecolor, 100, 32, false},
                                           Setting{ColourMode::Ansi16, 80, 25, false},
                                           Setting{ColourMode::Ansi16, 80, 25, true, PaletteLoad::Osc4},
                                           Setting{ColourMode::Ansi16, 100, 32, true, PaletteLoad::Osc4},
                                           Setting{ColourMode::Ansi16, 80, 25, true, PaletteLoad::LinuxConsole},
                                           Setting{ColourMode::Ansi16, 81, 26, true, PaletteLoad::LinuxConsole}),
                         SettingName);

// A steady full block goes out as a blank in the block's colour, which
// every terminal fills edge to edge; it costs no more than the block.
TEST(RenderFrame, FullBlockIsSentAsAColouredBlank) {
  TextScreen screen;
  VideoAdapter video;
  screen.TextBackground(7);
  screen.ClrScr();
  screen.TextColor(8);
  // A copy with an 'X' in place of each block: same cells, same colours and one byte per
  // character, which gives the cost to measure the blocks by.
  TextScreen letters = screen;
  for (int row = 3; row <= 9; ++row) {
    screen.GotoXY(5, row);
    screen.Write(std::string(40, '\xDB'));  // full blocks
    letters.GotoXY(5, row);
    letters.Write(std::string(40, 'X'));
  }
  TermState state, lettersState;
  const std::string bytes = RenderFrame(state, ComposeFrame(screen, video, ColourMode::Truecolor));
  const std::string lettersBytes = RenderFrame(lettersState, ComposeFrame(letters, video, ColourMode::Truecolor));
  // These three bytes are the full block in UTF-8.
  EXPECT_EQ(bytes.find("\xE2\x96\x88"), std::string::npos);
  EXPECT_LE(bytes.size(), lettersBytes.size());

  VTermOracle term;
  term.Feed(bytes);
  // The text alone would be blank either way; this comparison proves that the blanks carry the
  // block's colour.
  EXPECT_EQ(term.Mismatch(screen, video, ColourMode::Truecolor), "");
  // Column 5 of the screen is index 4 of the row's text.
  EXPECT_EQ(term.RowText(3).substr(4, 40), std::string(40, ' '));

  // A blinking block blinks between its colours, which a blank cannot.
  screen.WriteCell(1, 1, Cell{0xDB, 0x9E});
  // Rendered on from the same state, so the bytes hold just the changed cell; 0x9E has the blink
  // bit set.
  const std::string blinking = RenderFrame(state, ComposeFrame(screen, video, ColourMode::Truecolor));
  EXPECT_NE(blinking.find("\xE2\x96\x88"), std::string::npos);
}

TEST(NearestAnsi16, StandardColoursMapToTheirOwnAndOthersToTheNearest) {
  // The PC's colour c is the ANSI colour with red and blue swapped.
  for (int c = 0; c < 16; ++c) {
    const Rgb6 rgb = StandardDac(kStandardPalette[c]);
    // Bits 0 and 2 change places, bits 1 and 3 stay: PC blue, 1, becomes 4, and PC light red, 12,
    // becomes 9.
    const int ansi = (c & 8) | ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2);
    EXPECT_EQ(NearestAnsi16(Scale6To8(rgb.r), Scale6To8(rgb.g), Scale6To8(rgb.b)), ansi) << c;
  }
  EXPECT_EQ(NearestAnsi16(250, 250, 250), 15);
  EXPECT_EQ(NearestAnsi16(100, 0, 0), 1);     // dark red
  EXPECT_EQ(NearestAnsi16(100, 100, 100), 8);  // dark grey
  // 30 is nearer to black than to dark grey, whose channels are 85.
  EXPECT_EQ(NearestAnsi16(30, 30, 30), 0);
}

TEST(ComposeFrame, CursorIsHiddenWhereTheAdapterWouldNotShowIt) {
  TextScreen screen;
  VideoAdapter video;
  screen.WriteCell(1, 1, Cell{' ', 0x77});  // foreground like background
  screen.WriteCell(2, 1, Cell{' ', 0x70});
  screen.GotoXY(1, 1);
  EXPECT_FALSE(ComposeFrame(screen, video, ColourMode::Truecolor).cursorVisible);
  screen.GotoXY(2, 1);
  EXPECT_TRUE(ComposeFrame(screen, video, ColourMode::Truecolor).cursorVisible);
  // The cell is one where the cursor did show, so only the adapter's own switch can hide it now.
  video.cursorVisible = false;
  EXPECT_FALSE(ComposeFrame(screen, video, ColourMode::Truecolor).cursorVisible);
}

TEST(ComposeFrame, BlinkBitGivesBlinkOrBrightBackground) {
  TextScreen screen;
  VideoAdapter video;
  // 0x9E is bit 7, background 1 and foreground 14. With blinking off, bit 7 joins the background
  // and makes it 9, light blue.
  screen.WriteCell(1, 1, Cell{'x', 0x9E});
  TermFrame f = ComposeFrame(screen, video, ColourMode::Truecolor);
  EXPECT_TRUE(f.cells[0].blink);
  EXPECT_EQ(f.cells[0].bg, 0x0000AAu);  // blue
  EXPECT_EQ(f.cells[0].fg, 0xFFFF55u);  // yellow
  video.blink = false;
  f = ComposeFrame(screen, video, ColourMode::Truecolor);
  EXPECT_FALSE(f.cells[0].blink);
  EXPECT_EQ(f.cells[0].bg, 0x5555FFu);  // light blue
}

// Every change SameLook passes over leaves every frame as it was, in every
// colour mode; every change it sees is one that can show.
TEST(SameLook, SeesWhatShowsAndNothingElse) {
  TextScreen screen;
  // The first 256 cells already hold every character and every attribute, so a change that shows
  // in any character or colour has a cell to show in.
  for (int i = 0; i < kScreenCols * kScreenRows; ++i)
    screen.WriteCell(i % kScreenCols + 1, i / kScreenCols + 1,
                     Cell{static_cast<uint8_t>(i), static_cast<uint8_t>(i / 256 * 37 + i)});
  VideoAdapter withPicture;
  std::array<uint8_t, 176 * 14> bits{};
  for (size_t i = 0; i < bits.size(); ++i) bits[i] = static_cast<uint8_t>(i * 29);
  withPicture.LoadPicture(bits.data());
  // A starting adapter, one change to a copy of it, and whether that change can be seen. The
  // adapter is held by reference and must outlive the table.
  struct Case {
    const char* what;
    const VideoAdapter& from;
    void (*change)(VideoAdapter&);
    bool shows;
  };
  const VideoAdapter plain;
  // The same DAC register can matter or not: 40 is used by no colour, so changing it shows nothing
  // until the border points at it. Picture bits are likewise passed over as long as the glyphs
  // chosen for them stay the same.
  const Case cases[] = {
      {"a DAC register no colour uses", plain, [](VideoAdapter& v) { v.dac[40] = {1, 2, 3}; }, false},
      {"picture bits while block 3 holds none", plain, [](VideoAdapter& v) { v.picture[5] ^= 0xFF; }, false},
      {"the cursor's shape", plain, [](VideoAdapter& v) { v.cursorStart = 2; }, false},
      {"picture bits behind the glyphs shown", withPicture, [](VideoAdapter& v) { v.picture[0] ^= 0x01; }, false},
      {"a DAC register a colour uses", plain, [](VideoAdapter& v) { v.dac[20] = {63, 0, 0}; }, true},
      {"a palette register", plain, [](VideoAdapter& v) { v.palette[3] = 9; }, true},
      {"the border", plain, [](VideoAdapter& v) { v.border = 9; }, true},
      {"the border's DAC register", plain, [](VideoAdapter& v) { v.border = 40, v.dac[40] = {1, 2, 3}; }, true},
      {"blinking", plain, [](VideoAdapter& v) { v.blink = false; }, true},
      {"the program font", plain, [](VideoAdapter& v) { v.LoadProgramFont(); }, true},
      {"the cursor hidden", plain, [](VideoAdapter& v) { v.cursorVisible = false; }, true},
      {"a glyph of the picture", withPicture, [](VideoAdapter& v) { v.pictureGlyphs[3] = U'x'; }, true},
      {"the picture dropped", withPicture, [](VideoAdapter& v) { v.pictureInBlock3 = false; }, true},
  };
  for (const Case& c : cases) {
    VideoAdapter changed = c.from;
    c.change(changed);
    EXPECT_EQ(SameLook(c.from, changed), !c.shows) << c.what;
    // The frames are compared only for changes said to be invisible; for the others SameLook's
    // answer is the whole check.
    if (c.shows) continue;
    // The last pair brings a palette of its own, so there the slots could differ while the cells
    // are equal.
    for (const auto& [mode, load] : {std::pair{ColourMode::Truecolor, PaletteLoad::None},
                                     {ColourMode::Xterm256, PaletteLoad::None},
                                     {ColourMode::Ansi16, PaletteLoad::None},
                                     {ColourMode::Ansi16, PaletteLoad::Osc4}}) {
      const TermFrame a = ComposeFrame(screen, c.from, mode, load), b = ComposeFrame(screen, changed, mode, load);
      EXPECT_TRUE(a.cells == b.cells && a.slots == b.slots && a.border == b.border &&
                  a.cursorVisible == b.cursorVisible)
          << c.what;
    }
  }
}

TEST(ScreenAsText, RowsUpToTheLastNonBlankOneWithoutTrailingBlanks) {
  TextScreen screen;
  VideoAdapter video;
  // Blanks on a coloured background still count as blank.
  screen.TextBackground(1);
  screen.ClrScr();
  screen.GotoXY(3, 2);
  screen.Write(Cp("Nashledanou, ř"));
  screen.GotoXY(1, 4);
  screen.Write("x  ");
  // Rows 1 and 3 are kept as empty lines because text follows them; the blanks after the x and all
  // rows below row 4 are dropped.
  EXPECT_EQ(ScreenAsText(screen, video), "\n  Nashledanou, ř\n\nx\n");
  screen.ClrScr();
  EXPECT_EQ(ScreenAsText(screen, video), "");
}

}  // namespace
}  // namespace platform::terminal
