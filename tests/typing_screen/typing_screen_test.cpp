// The typing screen on the headless back end: the picture with its frames,
// the keys and fingers a character lights, the line end and the gauges.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "attempt/typing_screen.h"
#include "course_data/char_table.h"
#include "course_data/keyboard_file.h"
#include "platform/cp852.h"
#include "platform/headless/headless.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace attempt;
using course_data::BuiltInCharTable;
using course_data::KeyboardDefinition;
using platform::HeadlessPlatform;

// Attributes: a colour on the light grey background, or on black.
constexpr uint8_t OnGrey(int colour) { return static_cast<uint8_t>(0x70 | colour); }
constexpr uint8_t kWhiteOnBlack = 0x0F;

// What the screen shows after DrawTypingScreen: the frames have replaced
// the bars' base on row 12 and the two junctions of row 24 by plain edges.
const char* const kExpectedScreen[25] = {
    " ┌────────────────────────────────────────────────────────────────────────────┐ ",
    " │ ┌────────────────────────────────────────────────────────────────────────┐ │ ",
    " │ │                                                                        │ │ ",
    " │ │ ────────────────────────────────────────────────────────────────────── │ │ ",
    " │ │                                                                        │ │ ",
    " │ └────────────────────────────────────────────────────────────────────────┘ │ ",
    " │ ┌───────────────────────────────────────────────────────────────┐  ┌─────┐ │ ",
    " │ │ ╔═══╦═══╦═══╦═══╦═══╦═══╦═══╦═══╦═══╦═══╦═══╦═══╦═══╦═══╦═══╗ │  │  │  │ │ ",
    " │ │ ║; °║+ 1║ě 2║š 3║č 4║ř 5║ž 6║ý 7║á 8║í 9║é 0║= %║´ ˇ║¨ `║◄─ ║ │  │  │  │ │ ",
    " │ │ ╠═══╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═══╣ │  │  │  │ │ ",
    " │ │ ║     ║ q ║ w ║ e ║ r ║ t ║ z ║ u ║ i ║ o ║ p ║ú /║) (║     ║ │  │  │  │ │ ",
    " │ │ ╠═════╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╝     ║ │  └─────┘ │ ",
    " │ │ ║      ║ a ║ s ║ d ║ f ║ g ║ h ║ j ║ k ║ l ║ů \"║§ !║   ◄─┘  ║ │  ┌─────┐ │ ",
    " │ │ ╠══════╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩═╦═╩════════╣ │  │00░00│ │ ",
    " │ │ ║ Shift  ║ y ║ x ║ c ║ v ║ b ║ n ║ m ║, ?║. :║- _║   Shift  ║ │  └─────┘ │ ",
    " │ │ ╠════╦═══╩╦══╩══╦╩═══╩═══╩═══╩═══╩═══╩═══╩══╦╩═══╩╦════╦════╣ │  ┌─────┐ │ ",
    " │ │ ║    ║    ║ Alt ║                           ║     ║    ║    ║ │  │▒000▒│ │ ",
    " │ │ ╚════╝    ╚═════╩═══════════════════════════╩═════╝    ╚════╝ │  │─────│ │ ",
    " │ └───────────────────────────────────────────────────────────────┘  │Ş999Â│ │ ",
    " │ ┌───────────────────────────────────────────────────────────────┐  └─────┘ │ ",
    " │ │ Písař:           │ Lekce:                │ Zbývá: 0000 = 00 Ţ │  ┌─────┐ │ ",
    " │ │─────────────┬────┴───────────────────────┴────────┬───────────│  │ASCII│ │ ",
    " │ │ % 0.00/0.00 │ ██ ██ ██ ██  █████████  ██ ██ ██ ██ │ ► 000/000 │  │ 000 │ │ ",
    " │ └───────────────────────────────────────────────────────────────┘  └─────┘ │ ",
    " └────────────────────────────────────────────────────────────────────────────┘ ",
};

using Cells = std::vector<std::pair<int, int>>;  // (column, row)

// Each test runs in a fresh current directory.
class TypingScreenTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    DrawTypingScreen(p);
  }
  uint8_t Ch(int col, int row) const { return p.screen.ReadCell(col, row).ch; }
  uint8_t Attr(int col, int row) const { return p.AttrAt(col, row); }
  // The cells of a region that show in white.
  Cells LitIn(int left, int top, int right, int bottom) const {
    Cells lit;
    for (int row = top; row <= bottom; ++row)
      for (int col = left; col <= right; ++col)
        if (Attr(col, row) == OnGrey(WHT)) lit.emplace_back(col, row);
    return lit;
  }

  HeadlessPlatform p;
  KeyboardDefinition keyboard;
};

TEST_F(TypingScreenTest, PictureAndFrames) {
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(p.RowText(row), kExpectedScreen[row - 1]) << "row " << row;
  // Raised boxes: white top and left edges, dark grey bottom and right;
  // the outer frame the other way round.
  struct Sample {
    int col, row, colour;
  };
  for (const Sample& s : {Sample{2, 1, DGR}, Sample{2, 13, DGR}, Sample{79, 1, WHT}, Sample{79, 25, WHT},
                          Sample{40, 25, WHT}, Sample{4, 2, WHT}, Sample{40, 2, WHT}, Sample{77, 2, DGR},
                          Sample{4, 6, WHT}, Sample{40, 6, DGR}, Sample{68, 12, DGR}, Sample{73, 12, DGR},
                          Sample{71, 12, WHT}, Sample{18, 24, DGR}, Sample{4, 22, WHT},
                          Sample{15, 13, DGR}, Sample{1, 1, DGR}, Sample{80, 25, DGR}})
    EXPECT_EQ(Attr(s.col, s.row), OnGrey(s.colour)) << s.col << "," << s.row;
  for (int row = 1; row <= 25; ++row)
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(Attr(col, row) >> 4, LGR) << col << "," << row;
  EXPECT_EQ(p.screen.WindowLeft(), 1);
  EXPECT_EQ(p.screen.WindowBottom(), 25);
}

TEST_F(TypingScreenTest, EveryKeyMarkOfTheBuiltInTableLiesOnItsKeyCap) {
  const auto& table = BuiltInCharTable();
  for (int code = 32; code < 256; ++code)
    for (const course_data::KeyMark& m : table[code].marks) {
      const bool onKeyboard = m.row >= 8 && m.row <= 18 && m.column >= 6 && m.column <= 66;
      if (m.glyph == 0 || !onKeyboard || m.glyph == 0xDB) continue;  // blocks fill the space bar
      EXPECT_EQ(Ch(m.column, m.row), m.glyph) << "code " << code << " at " << int(m.column) << "," << int(m.row);
    }
}

struct LitCase {
  uint8_t code;
  Cells keys;           // cells lit in the keyboard and the ASCII box
  std::string keyText;  // their characters in order, UTF-8
  std::vector<int> fingerColumns;
  bool thumbs;
  std::string asciiBox;
};

TEST_F(TypingScreenTest, ACharacterLightsItsKeysAndFingers) {
  const std::vector<LitCase> cases = {
      {'f', {{27, 13}}, "f", {29}, false, "102"},
      {'F', {{27, 13}, {59, 15}}, "fS", {29, 53}, false, " 70"},
      {' ', {{35, 17}, {36, 17}, {37, 17}, {38, 17}}, "████", {}, true, " 32"},
      {'#', {{18, 17}, {73, 23}, {74, 23}, {75, 23}}, "A 35", {29, 44}, false, " 35"},
      {252, {{57, 9}, {26, 11}, {8, 15}, {59, 15}}, "ˇrSS", {20, 29, 53}, false, "252"},
  };
  const auto& table = BuiltInCharTable();
  for (const LitCase& c : cases) {
    SCOPED_TRACE("code " + std::to_string(c.code));
    DrawTypingScreen(p);
    ShowModelLine(p, std::string(1, static_cast<char>(c.code)) + "x", true);
    ShowAsciiCode(p, c.code);
    HighlightModelChar(p, 1, c.code);
    DrawMarks(p, table, c.code, WHT);
    ShowFingers(p, table, c.code);

    EXPECT_EQ(Attr(6, 3), kWhiteOnBlack);
    EXPECT_EQ(Attr(7, 3), OnGrey(BLK));
    Cells lit = LitIn(5, 8, 67, 18);
    for (const auto& cell : LitIn(73, 23, 75, 23)) lit.push_back(cell);
    EXPECT_EQ(lit, c.keys);
    std::string text;
    for (const auto& [col, row] : c.keys) text += p.TextAt(col, row, 1);
    EXPECT_EQ(text, c.keyText);
    EXPECT_EQ(p.TextAt(73, 23, 3), c.asciiBox);

    EXPECT_EQ(p.TextAt(20, 23, 35), "██ ██ ██ ██  █████████  ██ ██ ██ ██");
    std::vector<int> fingersLit;
    for (int col : {20, 23, 26, 29, 44, 47, 50, 53}) {
      EXPECT_EQ(Attr(col, 23), Attr(col + 1, 23));
      if (Attr(col, 23) == OnGrey(WHT)) fingersLit.push_back(col);
    }
    EXPECT_EQ(fingersLit, c.fingerColumns);
    for (int col = 33; col <= 41; ++col) EXPECT_EQ(Attr(col, 23), OnGrey(c.thumbs ? WHT : DGR)) << col;

    // Restored, the keys keep their characters in dark grey.
    UnhighlightModelChar(p, 1, c.code);
    DrawMarks(p, table, c.code, DGR);
    EXPECT_EQ(Attr(6, 3), OnGrey(BLK));
    EXPECT_TRUE(LitIn(5, 8, 67, 18).empty());
    EXPECT_TRUE(LitIn(73, 23, 75, 23).empty());
    for (const auto& [col, row] : c.keys) EXPECT_EQ(Attr(col, row), OnGrey(DGR));
    BlankSpaceBar(p);
    EXPECT_EQ(p.TextAt(35, 17, 4), "    ");
  }
}

// Fields rewritten with what they show, or with a little changed, pass
// over the cells that already hold it: after every step the cells, the
// colours and the cursor are those of writing every cell afresh, and the
// screen counts as changed.
TEST_F(TypingScreenTest, RewritingAFieldLeavesWhatWritingItAfreshLeaves) {
  const auto& table = BuiltInCharTable();
  using P = platform::Platform&;
  const std::vector<std::function<void(P)>> steps = {
      [&](P q) { ShowFingers(q, table, 'f'); },       [&](P q) { ShowFingers(q, table, 'f'); },
      [&](P q) { ShowFingers(q, table, 'j'); },       [&](P q) { ShowFingers(q, table, ' '); },
      [&](P q) { ShowFingers(q, table, ' '); },       [&](P q) { ShowFingers(q, table, 'F'); },
      [&](P q) { ShowFingers(q, table, 0); },         [&](P q) { ShowFingers(q, table, 'f'); },
      [](P q) { ShowKeystrokesLeft(q, 523); },        [](P q) { ShowKeystrokesLeft(q, 523); },
      [](P q) { ShowKeystrokesLeft(q, 522); },        [](P q) { ShowKeystrokesLeft(q, 99); },
      [](P q) { ShowErrorPct(q, 0, 10, 5.0); },       [](P q) { ShowErrorPct(q, 0, 11, 5.0); },
      [](P q) { ShowErrorPct(q, 1, 10, 5.0); },       [](P q) { ShowErrorPct(q, 1, 100, 5.0); },
      [](P q) { ShowSpeed(q, 120, 60000, 100); },     [](P q) { ShowSpeed(q, 121, 60000, 100); },
      [](P q) { ShowSpeed(q, 99, 60000, 100); },      [](P q) { ShowVariation(q, 0.25, 0.5); },
      [](P q) { ShowVariation(q, 0.25, 0.5); },       [](P q) { ShowVariation(q, 0.75, 0.5); },
      [](P q) { ShowAsciiCode(q, 102); },             [](P q) { ShowAsciiCode(q, 102); },
      [](P q) { ShowAsciiCode(q, 32); },              [](P q) { ShowMinutesLeft(q, 500, 100); },
      [](P q) { ShowMinutesLeft(q, 500, 0); },        [](P q) { ShowTyped(q, 3, 'a', WHT); },
      [](P q) { ShowTyped(q, 3, 'a', RED); },         [](P q) { BlankSpaceBar(q); },
      [](P q) { ShowErrorsLeft(q, 12, 3); },          [](P q) { ShowErrorsLeft(q, 12, 13); },
  };
  HeadlessPlatform afresh;
  for (size_t k = 0; k < steps.size(); ++k) {
    SCOPED_TRACE("step " + std::to_string(k));
    // The same screen with every cell other than it was: each cell the
    // step writes must be written there.
    const auto before = p.screen.Cells();
    uint8_t image[platform::kScreenBytes];
    for (size_t i = 0; i < before.size(); ++i) {
      image[2 * i] = static_cast<uint8_t>(before[i].ch ^ 0x80);
      image[2 * i + 1] = static_cast<uint8_t>(before[i].attr ^ 0x08);
    }
    afresh.screen.CopyImage(image);
    afresh.screen.SetTextAttr(p.screen.TextAttr());
    const uint64_t revision = p.screen.Revision();
    steps[k](p);
    steps[k](afresh);
    for (size_t i = 0; i < before.size(); ++i) {
      const platform::Cell written = afresh.screen.Cells()[i];
      const bool untouched = written == platform::Cell{image[2 * i], image[2 * i + 1]};
      ASSERT_EQ(p.screen.Cells()[i], untouched ? before[i] : written) << "cell " << i % 80 + 1 << "," << i / 80 + 1;
    }
    EXPECT_EQ(p.screen.TextAttr(), afresh.screen.TextAttr());
    EXPECT_EQ(p.screen.CursorCol(), afresh.screen.CursorCol());
    EXPECT_EQ(p.screen.CursorRow(), afresh.screen.CursorRow());
    EXPECT_NE(p.screen.Revision(), revision);
  }
}

TEST_F(TypingScreenTest, EnterPromptAndBackspaceKey) {
  ShowModelLine(p, "abc", true);
  EXPECT_EQ(p.TextAt(6, 3, 8), "abc ◄─┘ ");
  ShowEnterPrompt(p, keyboard, 3);
  EXPECT_EQ(p.TextAt(10, 3, 3), "◄─┘");
  for (int col = 10; col <= 12; ++col) EXPECT_EQ(Attr(col, 3), kWhiteOnBlack);
  EXPECT_EQ(Attr(9, 3), OnGrey(BLK));
  EXPECT_EQ(p.TextAt(61, 13, 3), "◄─┘");
  EXPECT_EQ(LitIn(5, 8, 67, 18), (Cells{{61, 13}, {62, 13}, {63, 13}}));
  EXPECT_EQ(p.TextAt(73, 23, 3), " 13");
  EXPECT_EQ(Attr(73, 23), OnGrey(DGR));
  EXPECT_EQ(LitIn(20, 23, 54, 23), (Cells{{53, 23}, {54, 23}}));

  HideEnterKey(p, keyboard);
  EXPECT_TRUE(LitIn(5, 8, 67, 18).empty());
  EXPECT_EQ(p.TextAt(61, 13, 3), "◄─┘");

  ShowBackspaceKey(p, keyboard, RED);
  EXPECT_EQ(p.TextAt(63, 9, 2), "◄─");
  EXPECT_EQ(Attr(63, 9), OnGrey(RED));
  EXPECT_EQ(Attr(64, 9), OnGrey(RED));
  ShowBackspaceKey(p, keyboard, DGR);
  EXPECT_EQ(Attr(63, 9), OnGrey(DGR));

  // A keyboard file's keys are lit where its picture has them.
  keyboard.enterKeyPos = {20, 10};
  keyboard.backspaceKeyPos = {30, 12};
  ShowEnterPrompt(p, keyboard, 3);
  ShowBackspaceKey(p, keyboard, RED);
  EXPECT_EQ(LitIn(5, 8, 67, 18), (Cells{{20, 10}, {21, 10}, {22, 10}}));
  EXPECT_EQ(Attr(30, 12), OnGrey(RED));
  EXPECT_EQ(Attr(63, 9), OnGrey(DGR));
}

TEST_F(TypingScreenTest, ModelLineIsClippedToTheTextBox) {
  ShowModelLine(p, std::string(67, 'm'), true);
  EXPECT_EQ(p.TextAt(6, 3, 72), std::string(67, 'm') + " ◄─┘│");
  ShowModelLine(p, std::string(90, 'm'), false);
  EXPECT_EQ(p.TextAt(76, 3, 2), "m│");
  EXPECT_EQ(p.TextAt(6, 5, 71), std::string(71, ' '));
}

TEST_F(TypingScreenTest, TypedKeysAndTheirMarks) {
  struct Case {
    uint8_t key;
    TypedForm form;
    uint8_t shown;
  };
  for (const Case& c : {Case{' ', TypedForm::AsTyped, ' '}, Case{' ', TypedForm::Marked, 1},
                        Case{8, TypedForm::Marked, 3}, Case{13, TypedForm::Marked, 2},
                        Case{'x', TypedForm::Marked, 'x'}, Case{8, TypedForm::AsTyped, 8}}) {
    ShowTyped(p, 4, c.key, RED, c.form);
    EXPECT_EQ(Ch(9, 5), c.shown) << int(c.key);
    EXPECT_EQ(Attr(9, 5), OnGrey(RED));
    EXPECT_EQ(Ch(8, 5), ' ');
  }
}

TEST_F(TypingScreenTest, ShippedKeyboardPictureLooksLikeTheBuiltInOne) {
  // The shipped file, read from a fresh directory like any keyboard file.
  std::ifstream in(std::string(VX_SOURCE_DIR) + "/data/standardní", std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(bytes.empty());
  WriteRaw("standardní", bytes);
  course_data::LoadKeyboardFile(".\\", platform::Cp("standardní"), keyboard);

  ASSERT_EQ(keyboard.keyboardPictureLines, 11);
  const auto before = p.screen.Cells();
  DrawKeyboardPicture(p, keyboard);
  EXPECT_TRUE(p.screen.Cells() == before);
  EXPECT_EQ(p.screen.WindowLeft(), 1);
  EXPECT_EQ(p.screen.WindowTop(), 1);
}

TEST_F(TypingScreenTest, OwnPictureReplacesTheKeyboardLineByLine) {
  keyboard.keyboardPicture[0] = std::string(62, 'x');  // as wide as the space
  keyboard.keyboardPicture[1] = "yy\x11\xC4";
  keyboard.keyboardPictureLines = 2;
  DrawKeyboardPicture(p, keyboard);
  EXPECT_EQ(p.TextAt(4, 8, 65), "│ " + std::string(62, 'x') + "│");
  EXPECT_EQ(p.TextAt(4, 9, 65), "│ yy◄─" + std::string(58, ' ') + "│");
  for (int row = 10; row <= 18; ++row) EXPECT_EQ(p.TextAt(4, row, 65), "│" + std::string(63, ' ') + "│") << row;
  EXPECT_EQ(p.RowText(19), kExpectedScreen[18]);
  EXPECT_EQ(Attr(6, 8), OnGrey(DGR));
  EXPECT_EQ(Attr(5, 12), OnGrey(DGR));
}

// Gauges and status fields at the edges of their formats.
struct FieldCase {
  const char* what;
  std::function<void(HeadlessPlatform&)> draw;
  int col, row;
  std::string text;  // UTF-8
  int colour;
};

TEST_F(TypingScreenTest, StatusFieldsAtTheirBoundaries) {
  using P = HeadlessPlatform&;
  const std::vector<FieldCase> cases = {
      {"errors left 10", [](P q) { ShowErrorsLeft(q, 15, 5); }, 73, 19, " 10", DGR},
      {"errors left 9", [](P q) { ShowErrorsLeft(q, 15, 6); }, 73, 19, " 9 ", DGR},
      {"errors left 0", [](P q) { ShowErrorsLeft(q, 15, 15); }, 73, 19, " 0 ", DGR},
      {"errors beyond", [](P q) { ShowErrorsLeft(q, 15, 16); }, 73, 19, " ♀ ", BLK},
      {"error % 0", [](P q) { ShowErrorPct(q, 0, 10, 1.2); }, 8, 23, "0.00", BLK},
      {"error % at limit", [](P q) { ShowErrorPct(q, 3, 250, 1.2); }, 8, 23, "1.20", BLK},
      {"error % over", [](P q) { ShowErrorPct(q, 4, 250, 1.2); }, 8, 23, "1.60", LRD},
      {"error % 9.99", [](P q) { ShowErrorPct(q, 999, 10000, 1.2); }, 8, 23, "9.99", LRD},
      {"error % 10", [](P q) { ShowErrorPct(q, 1, 10, 1.2); }, 8, 23, "10.0", LRD},
      {"error % 99.9", [](P q) { ShowErrorPct(q, 999, 1000, 1.2); }, 8, 23, "99.9", LRD},
      {"error % 100", [](P q) { ShowErrorPct(q, 3, 2, 1.2); }, 8, 23, " 100", LRD},
      {"error % no keystrokes", [](P q) { ShowErrorPct(q, 0, 0, 1.2); }, 8, 23, "0.00", BLK},
      {"speed at limit", [](P q) { ShowSpeed(q, 100, 60000, 100); }, 60, 23, "100", BLK},
      {"speed below", [](P q) { ShowSpeed(q, 99, 60000, 100); }, 60, 23, " 99", LRD},
      {"speed 998", [](P q) { ShowSpeed(q, 998, 60000, 100); }, 60, 23, "998", BLK},
      {"speed 999", [](P q) { ShowSpeed(q, 999, 60000, 100); }, 60, 23, "999", BLK},
      {"speed no time", [](P q) { ShowSpeed(q, 1, 0, 100); }, 60, 23, "999", BLK},
      {"variation", [](P q) { ShowVariation(q, 0.5, 0.5); }, 72, 14, "50", BLK},
      {"variation over", [](P q) { ShowVariation(q, 0.51, 0.5); }, 72, 14, "51", LRD},
      {"variation capped", [](P q) { ShowVariation(q, 1.7, 0.9); }, 72, 14, "99", LRD},
      // The colour goes by the value before the cap.
      {"variation over a limit above the cap", [](P q) { ShowVariation(q, 1.0, 0.995); },
       72, 14, "99", LRD},
      {"variation limit", [](P q) { ShowVariationLimit(q, 0.4); }, 75, 14, "40", DGR},
      {"variation limit 100", [](P q) { ShowVariationLimit(q, 1.0); }, 75, 14, "99│", DGR},
      {"pace", [](P q) { ShowPace(q, 62, false); }, 73, 17, " 62", DGR},
      {"pace 999", [](P q) { ShowPace(q, 999, false); }, 73, 17, "999", DGR},
      {"pace 1000", [](P q) { ShowPace(q, 1000, false); }, 73, 17, "999", DGR},
      {"pace used up", [](P q) { ShowPace(q, 62, true); }, 73, 17, " ♀ ", BLK},
      {"keystrokes left 0", [](P q) { ShowKeystrokesLeft(q, 0); }, 55, 21, "    0", BLK},
      {"keystrokes left", [](P q) { ShowKeystrokesLeft(q, 12345); }, 55, 21, "12345", BLK},
      {"minutes, no speed yet", [](P q) { ShowMinutesLeft(q, 500, 0); }, 60, 21, " = 00", DGR},
      {"minutes half to even", [](P q) { ShowMinutesLeft(q, 25, 10); }, 60, 21, " =  2", DGR},
      {"minutes half up", [](P q) { ShowMinutesLeft(q, 35, 10); }, 60, 21, " =  4", DGR},
      {"minutes 99", [](P q) { ShowMinutesLeft(q, 994, 10); }, 60, 21, " = 99", DGR},
      {"minutes 100", [](P q) { ShowMinutesLeft(q, 1000, 10); }, 60, 21, " = 99", DGR},
      {"typist", [](P q) { ShowTypist(q, platform::Cp("Přemysl Otakar")); }, 13, 21, "Přemysl O ", BLK},
      {"lesson", [](P q) { ShowLessonTitle(q, "Lekce 12345678901"); }, 32, 21, "Lekce 12345678 ", BLK},
      {"error limit", [](P q) { ShowErrorLimit(q, 0.6); }, 13, 23, "0.60", DGR},
      {"speed limit", [](P q) { ShowSpeedLimit(q, 60); }, 64, 23, " 60", DGR},
      {"ascii code", [](P q) { ShowAsciiCode(q, 7); }, 73, 23, "  7", DGR},
  };
  for (const FieldCase& c : cases) {
    DrawTypingScreen(p);
    c.draw(p);
    EXPECT_EQ(p.TextAt(c.col, c.row, static_cast<int>(platform::Cp(c.text).size())), c.text) << c.what;
    EXPECT_EQ(Attr(c.col + 1, c.row), OnGrey(c.colour)) << c.what;
  }
}

TEST(TypingScreenVariation, AboveTheCapIsKeptCapped) {
  EXPECT_EQ(CappedVariation(1.5), 0.99);
  EXPECT_EQ(CappedVariation(0.99), 0.99);
  EXPECT_EQ(CappedVariation(0.42), 0.42);
}

TEST_F(TypingScreenTest, SpeedBarsAtTheirBoundaries) {
  // Overall speed = keystrokes per minute of 60 s; recent speed = 5 keys
  // in recentMs. minSpeed 100: levels change above 50, 100, 150, 200.
  struct Case {
    int32_t keystrokes, recentMs;
    int overall, recent;
  };
  for (const Case& c : {Case{50, 6000, 0, 0}, Case{51, 5000, 1, 1}, Case{100, 3000, 1, 1},
                        Case{101, 2999, 2, 2}, Case{150, 2000, 2, 2}, Case{151, 1999, 3, 3},
                        Case{200, 1500, 3, 3}, Case{201, 1499, 4, 4}, Case{0, 0, 0, 4}}) {
    ShowSpeedBars(p, c.keystrokes, 60000, c.recentMs, 100);
    for (int row = 8; row <= 11; ++row) {
      const bool overallFull = 12 - row <= c.overall, recentFull = 12 - row <= c.recent;
      EXPECT_EQ(p.TextAt(75, row, 2), overallFull ? "██" : "  ") << c.keystrokes << " row " << row;
      EXPECT_EQ(p.TextAt(72, row, 2), recentFull ? "██" : "  ") << c.recentMs << " row " << row;
      EXPECT_EQ(Attr(75, row), OnGrey(DGR));
      EXPECT_EQ(Attr(72, row), OnGrey(WHT));
    }
    EXPECT_EQ(p.TextAt(71, 12, 7), "└─────┘");
  }
}

}  // namespace
