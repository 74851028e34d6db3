#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/keys.h"
#include "screen_kit/screen_kit.h"

namespace {

// Keys of a script: plain codes, or an extended key as 256 + scan code.
constexpr int kHome = 256 + 71, kLeft = 256 + 75, kRight = 256 + 77, kEnd = 256 + 79, kDel = 256 + 83;
constexpr int kUp = 256 + 72;
using platform::key::kBackspace, platform::key::kCtrlR, platform::key::kEnter, platform::key::kEsc;

std::vector<int> Typed(const std::string& s) { return {s.begin(), s.end()}; }
std::vector<int> Times(int key, int n) { return std::vector<int>(n, key); }
std::vector<int> Keys(std::initializer_list<std::vector<int>> parts) {
  std::vector<int> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// 'A'..'Z' repeated: position n (1-based) holds a letter that tells where
// it came from.
std::string Letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('A' + i % 26);
  return s;
}

struct EditCase {
  const char* name;
  std::string text;
  int width;
  int maxLength;
  std::vector<int> keys;
  std::string result;   // the text afterwards
  bool escaped;
  std::string shown;    // the field's cells afterwards
  int cursor;           // 1-based column in the field
  friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

// The field sits at window position (5,2) of the window (11,5)-(70,20):
// screen column 15, row 6.
constexpr int kFieldCol = 15, kFieldRow = 6;

class EditFieldTest : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditFieldTest, Edits) {
  const EditCase& c = GetParam();
  platform::HeadlessPlatform p;
  for (int key : c.keys) {
    if (key >= 256) {
      p.Extended(static_cast<uint8_t>(key - 256));
    } else {
      p.Press(static_cast<uint8_t>(key));
    }
  }
  p.screen.Window(11, 5, 70, 20);
  p.screen.TextColor(15);
  p.screen.TextBackground(1);
  p.screen.GotoXY(5, 2);

  std::string text = c.text;
  bool escaped = !c.escaped;
  kit::EditField(p, text, static_cast<uint8_t>(c.width), static_cast<uint8_t>(c.maxLength), escaped);

  EXPECT_EQ(text, c.result);
  EXPECT_EQ(escaped, c.escaped);
  EXPECT_EQ(p.TextAt(kFieldCol, kFieldRow, c.width), c.shown);
  EXPECT_EQ(p.screen.CursorCol() - kFieldCol + 1, c.cursor);
  EXPECT_EQ(p.screen.CursorRow(), kFieldRow);
  EXPECT_EQ(p.AttrAt(kFieldCol + c.width - 1, kFieldRow), 0x1F);
  EXPECT_EQ(p.KeysLeft(), 0u);
}

const std::string k80 = Letters(80);
const std::string k20 = Letters(20);

INSTANTIATE_TEST_SUITE_P(
    Keys, EditFieldTest,
    ::testing::Values(
        EditCase{"LongTextShowsItsStartWithTheCursorThere", k80, 10, 0, {kEsc}, k80, true, k80.substr(0, 10), 1},
        EditCase{"EndShowsTheLastNineAndABlank", k80, 10, 0, {kEnd, kEsc}, k80, true, k80.substr(71, 9) + " ", 10},
        EditCase{"ShortTextPutsTheCursorAfterIt", "abc", 10, 0, {kEnter}, "abc", false, "abc       ", 4},
        EditCase{"ACharacterFirstReplacesTheText", "abc", 10, 0, Keys({Typed("x"), {kEnter}}), "x", false,
                 "x         ", 2},
        EditCase{"HomeFirstThenACharacterInserts", "abc", 10, 0, Keys({{kHome}, Typed("x"), {kEnter}}), "xabc",
                 false, "xabc      ", 2},
        EditCase{"RightFirstStaysAfterTheText", "abc", 10, 0, Keys({{kRight}, Typed("x"), {kEnter}}), "abcx", false,
                 "abcx      ", 5},
        EditCase{"AnIgnoredKeyFirstKeepsTheText", "abc", 10, 0, Keys({{1, kUp}, Typed("x"), {kEnter}}), "abcx",
                 false, "abcx      ", 5},
        EditCase{"InsertingIntoAFullTextDoesNothing", "abcd", 10, 4, Keys({{kHome}, Typed("x"), {kEnter}}), "abcd",
                 false, "abcd      ", 1},
        EditCase{"MaxLengthZeroMeans255", Letters(254), 10, 0, Keys({{kEnd}, Typed("xy"), {kEnter}}),
                 Letters(254) + "x", false, Letters(254).substr(246) + "x ", 10},
        EditCase{"TypingAtTheRightEdgeScrolls", "", 3, 0, Keys({Typed("abcd"), {kEnter}}), "abcd", false, "cd ", 3},
        EditCase{"BackspaceAtTheStartDoesNothing", "abc", 10, 0, {kHome, kBackspace, kEnter}, "abc", false,
                 "abc       ", 1},
        EditCase{"BackspaceInAnUnscrolledView", "abc", 10, 0, {kBackspace, kEnter}, "ab", false, "ab        ", 3},
        EditCase{"BackspaceInAScrolledViewKeepsTheCursorColumn", k20, 10, 0, {kEnd, kBackspace, kEnter},
                 k20.substr(0, 19), false, k20.substr(10, 9) + " ", 10},
        EditCase{"BackspaceAtTheLeftEdgeOfAScrolledViewChangesOnlyTheText", k20, 10, 0,
                 Keys({{kEnd}, Times(kLeft, 9), {kBackspace, kEnter}}), k20.substr(0, 10) + k20.substr(11), false,
                 k20.substr(11, 9) + " ", 1},
        EditCase{"DeleteAtTheCursor", "abc", 10, 0, {kHome, kDel, kEnter}, "bc", false, "bc        ", 1},
        EditCase{"DeleteAtTheEndDoesNothing", "abc", 10, 0, {kDel, kEnter}, "abc", false, "abc       ", 4},
        EditCase{"LeftAtTheLeftEdgeScrollsTheViewRight", k20, 10, 0, Keys({{kEnd}, Times(kLeft, 10), {kEnter}}),
                 k20, false, k20.substr(10, 10), 1},
        EditCase{"RightStopsBeforeTheLastCharacterAtTheRightEdge", k20, 10, 0,
                 Keys({Times(kRight, 30), Typed("x"), {kEnter}}), k20.substr(0, 19) + "x" + k20.substr(19), false,
                 k20.substr(11, 8) + "x" + k20.substr(19), 10},
        EditCase{"RightMovesUpToTheEndInsideTheView", "abc", 10, 0, Keys({{kHome}, Times(kRight, 5), {kEnter}}),
                 "abc", false, "abc       ", 4},
        EditCase{"HomeRedrawsFromTheStart", k20, 10, 0, {kEnd, kHome, kEnter}, k20, false, k20.substr(0, 10), 1},
        EditCase{"EndInsideTheViewMovesOnlyTheCursor", "abc", 10, 0, {kHome, kEnd, kEnter}, "abc", false,
                 "abc       ", 4},
        EditCase{"CtrlRRestoresTheTextPassedIn", "abc", 10, 0, Keys({Typed("xyz"), {kCtrlR, kEnter}}), "abc", false,
                 "abc       ", 1},
        EditCase{"EscKeepsTheOldText", "abc", 10, 0, Keys({Typed("xyz"), {kEsc}}), "abc", true, "xyz       ", 4}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(EditField, CtrlBackspaceEndsTheProgram) {
  platform::HeadlessPlatform p;
  p.Type("ab").Press(127).Press('c');
  std::string text = "old";
  auto run = platform::RunHeadless(p, [&text](platform::Platform& q) {
    bool escaped = false;
    kit::EditField(q, text, 10, 0, escaped);
    return 42;
  });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(text, "old");
  EXPECT_EQ(p.KeysLeft(), 1u);
}

}  // namespace
