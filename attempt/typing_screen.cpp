#include "attempt/typing_screen.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/cp852.h"
#include "platform/keys.h"
#include "platform/pascal_format.h"
#include "screen_kit/screen_kit.h"

namespace attempt {
namespace {

using course_data::CharTable;
using course_data::KeyboardDefinition;
using course_data::KeyPos;
using platform::Platform;

// The whole screen, row by row; rows 1..24 fill all 80 columns and are
// written without line ends, each wrapping to the next; the last row is
// one short so that the screen does not scroll. The triangles are the
// program font's codes 16 and 17.
constexpr std::string_view kPictureRows[25] = {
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
    " │ │ ╠═════╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╩╦══╝     ║ │  └▀▀┴▀▀┘ │ ",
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
    " │ └─────────────┴─────────────────────────────────────┴───────────┘  └─────┘ │ ",
    " └────────────────────────────────────────────────────────────────────────────┘",
};

// Source text (UTF-8, with the two triangles) as screen bytes.
std::string ScreenBytes(std::string_view utf8) {
  std::string text(utf8);
  const auto replace = [&text](std::string_view from, char to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
      text.replace(at, from.size(), 1, to);
  };
  replace("◄", static_cast<char>(kArrowLeft));
  replace("►", '\x10');
  return platform::Cp(text);
}

const std::array<std::string, 25>& PictureRows() {
  static const std::array<std::string, 25> rows = [] {
    std::array<std::string, 25> out;
    for (size_t i = 0; i < out.size(); ++i) out[i] = ScreenBytes(kPictureRows[i]);
    return out;
  }();
  return rows;
}

struct Box {
  int left, top, right, bottom, light, dark;
};
// The frames drawn over the picture's edges.
constexpr Box kFrames[] = {
    {2, 1, 79, 25, DGR, WHT},   // outer frame
    {4, 2, 77, 6, WHT, DGR},    // model and typed rows
    {4, 7, 68, 19, WHT, DGR},   // keyboard
    {4, 20, 68, 24, WHT, DGR},  // status strip
    {71, 7, 77, 12, WHT, DGR},  // speed bars
    {71, 13, 77, 15, WHT, DGR}, // rhythm
    {71, 16, 77, 20, WHT, DGR}, // pace and errors left
    {71, 21, 77, 24, WHT, DGR}, // ASCII box
};

const std::string kEnterKey = "\x11\xC4\xD9";
const std::string kBackspaceKey = "\x11\xC4";
const std::string kFullBlocks = "\xDB\xDB";
const std::string kThumbs(9, '\xDB');
const std::string kLimitExceededField = std::string(" ") + static_cast<char>(kLimitExceeded) + " ";

constexpr int kModelRow = 3, kTypedRow = 5, kTextColumn = 6, kTextWidth = 71;
constexpr int kFingerColumn = 20, kFingerRow = 23, kThumbsColumn = 33;
constexpr int kAsciiColumn = 73, kAsciiRow = 23;
constexpr int kLayoutMarkColumn = 66, kLayoutMarkRow = 7;  // on the keyboard's frame

// The finger row as the picture has it: eight fingers and the thumbs.
const std::string& FingerRowBase() {
  static const std::string base = ScreenBytes("██ ██ ██ ██  █████████  ██ ██ ██ ██");
  return base;
}

// Writes n cells, cell(i) the i-th, from (col,row); cells off the screen
// are dropped. A cell written with what it shows is no change to the
// screen, so gauges that mostly show what they showed cost little.
template <typename CellAt>
void PutCells(platform::TextScreen& s, int col, int row, size_t n, CellAt cell) {
  for (size_t i = 0; i < n; ++i) s.WriteCell(col + static_cast<int>(i), row, cell(i));
}

// Writes bytes as cells from (col,row) in fg on bg; cells off the screen
// are dropped. The cursor ends after the text, as Write leaves it.
void PutText(Platform& p, int col, int row, std::string_view bytes, int fg, int bg = LGR) {
  platform::TextScreen& s = p.screen;
  s.TextColor(fg);
  s.TextBackground(bg);
  const uint8_t attr = s.TextAttr();
  PutCells(s, col, row, bytes.size(), [&](size_t i) { return platform::Cell{static_cast<uint8_t>(bytes[i]), attr}; });
  s.GotoXY(col + static_cast<int>(bytes.size()), row);
  s.TextBackground(LGR);
}

void PutAtKey(Platform& p, KeyPos pos, std::string_view bytes, int colour) {
  PutText(p, pos.column, pos.row, bytes, colour);
}

// One byte as a one-cell text, without a string of its own.
std::string_view OneCell(const uint8_t& ch) { return {reinterpret_cast<const char*>(&ch), 1}; }

// Finger bit b = 1 (left little, 0x80) .. 8 (right little, 0x01).
int FingerColumn(int b) { return 17 + 3 * b + 12 * ((b - 1) / 4); }

}  // namespace

void DrawTypingScreen(Platform& p) {
  platform::TextScreen& s = p.screen;
  s.FullWindow();
  s.TextColor(DGR);
  s.TextBackground(LGR);
  s.ClrScr();
  for (const std::string& row : PictureRows()) s.Write(row);
  for (const Box& b : kFrames) {
    kit::DrawFrame(p, b.left, b.top, b.right, b.bottom, b.light, b.dark);
    s.FullWindow();
  }
  // Keys typed on another layout are translated: its letter sits in the
  // keyboard's frame, where the teacher sees it.
  const char layout = platform::KeyLayoutMark(p.GetKeyLayout());
  if (layout != ' ') PutText(p, kLayoutMarkColumn, kLayoutMarkRow, std::string(1, layout), BLK);
}

void DrawKeyboardPicture(Platform& p, const KeyboardDefinition& keyboard) {
  const int lines = std::min<int>(keyboard.keyboardPictureLines, course_data::kPictureMaxLines);
  if (lines == 0) return;
  platform::TextScreen& s = p.screen;
  s.TextColor(DGR);
  s.TextBackground(LGR);
  s.Window(5, 8, 67, 18);
  s.ClrScr();
  s.FullWindow();
  // Each line on its own row: a line as wide as the space must not wrap
  // into the next one.
  for (int i = 1; i <= lines; ++i) {
    const std::string& line = keyboard.keyboardPicture[i - 1];
    PutText(p, kTextColumn, 7 + i,
            std::string_view(line).substr(0, course_data::kPictureMaxWidth), DGR);
  }
  s.FullWindow();
}

void ShowModelLine(Platform& p, std::string_view text, bool enterMark) {
  std::string row(text);
  if (enterMark) row += " " + kEnterKey;
  if (row.size() > kTextWidth) row.resize(kTextWidth);
  const std::string blank(kTextWidth, ' ');
  PutText(p, kTextColumn, kModelRow, blank, BLK);
  PutText(p, kTextColumn, kModelRow, row, BLK);
  PutText(p, kTextColumn, kTypedRow, blank, BLK);
}

void HighlightModelChar(Platform& p, int position, uint8_t ch) {
  PutText(p, position + 5, kModelRow, OneCell(ch), WHT, BLK);
}

void UnhighlightModelChar(Platform& p, int position, uint8_t ch) {
  PutText(p, position + 5, kModelRow, OneCell(ch), BLK);
}

void DrawMarks(Platform& p, const CharTable& table, uint8_t code, int colour) {
  for (const course_data::KeyMark& mark : table[code].marks)
    if (mark.glyph != 0)
      PutText(p, mark.column, mark.row, OneCell(mark.glyph), colour);
}

void BlankSpaceBar(Platform& p) { PutText(p, 35, 17, "    ", DGR); }

void ShowFingers(Platform& p, const CharTable& table, uint8_t code) {
  // The row is made up first, its lit fingers over the base, and written
  // once; colours and cursor end as writing the base and then each lit
  // finger would leave them.
  platform::TextScreen& s = p.screen;
  const std::string& base = FingerRowBase();
  s.TextBackground(LGR);
  s.TextColor(WHT);
  const uint8_t lit = s.TextAttr();
  s.TextColor(DGR);
  const uint8_t plain = s.TextAttr();
  std::array<platform::Cell, 35> row;
  for (size_t i = 0; i < row.size(); ++i) row[i] = {static_cast<uint8_t>(base[i]), plain};
  int end = kFingerColumn + static_cast<int>(row.size());
  const auto light = [&](int column, std::string_view blocks) {
    for (size_t i = 0; i < blocks.size(); ++i)
      row[static_cast<size_t>(column - kFingerColumn) + i] = {static_cast<uint8_t>(blocks[i]), lit};
    end = column + static_cast<int>(blocks.size());
    s.TextColor(WHT);
  };
  if (code == ' ') {
    light(kThumbsColumn, kThumbs);
  } else {
    const uint8_t mask = table[code].fingers;
    for (int b = 1; b <= 8; ++b)
      if (mask & (0x80 >> (b - 1))) light(FingerColumn(b), kFullBlocks);
  }
  PutCells(s, kFingerColumn, kFingerRow, row.size(), [&row](size_t i) { return row[i]; });
  s.GotoXY(end, kFingerRow);
}

void ShowAsciiCode(Platform& p, int code) {
  PutText(p, kAsciiColumn, kAsciiRow, platform::IntStr(code, 3), DGR);
}

void ShowEnterPrompt(Platform& p, const KeyboardDefinition& keyboard, int lineLength) {
  PutText(p, lineLength + 7, kModelRow, kEnterKey, WHT, BLK);
  PutAtKey(p, keyboard.enterKeyPos, kEnterKey, WHT);
  ShowAsciiCode(p, 13);
  PutText(p, kFingerColumn, kFingerRow, FingerRowBase(), DGR);
  PutText(p, FingerColumn(8), kFingerRow, kFullBlocks, WHT);
}

void HideEnterKey(Platform& p, const KeyboardDefinition& keyboard) {
  PutAtKey(p, keyboard.enterKeyPos, kEnterKey, DGR);
}

void ShowBackspaceKey(Platform& p, const KeyboardDefinition& keyboard, int colour) {
  PutAtKey(p, keyboard.backspaceKeyPos, kBackspaceKey, colour);
}

uint8_t MarkedKey(uint8_t key) {
  switch (key) {
    case ' ':
      return kSpaceMark;
    case platform::key::kBackspace:
      return kBackspaceMark;
    case platform::key::kEnter:
      return kEnterMark;
    default:
      return key;
  }
}

void ShowTyped(Platform& p, int position, uint8_t key, int colour, TypedForm form) {
  const uint8_t shown = form == TypedForm::Marked ? MarkedKey(key) : key;
  PutText(p, position + 5, kTypedRow, OneCell(shown), colour);
}

void ShowTypist(Platform& p, std::string_view name) { PutText(p, 13, 21, name.substr(0, 9), BLK); }

void ShowLessonTitle(Platform& p, std::string_view title) {
  PutText(p, 32, 21, title.substr(0, 14), BLK);
}

void ShowErrorLimit(Platform& p, double maxErrorPct) {
  PutText(p, 13, 23, platform::RealStr(maxErrorPct, 4, 2), DGR);
}

void ShowSpeedLimit(Platform& p, int minSpeed) { PutText(p, 64, 23, platform::IntStr(minSpeed, 3), DGR); }

void ShowVariationLimit(Platform& p, double maxVariation) {
  // The field has two cells: a limit of 100 % shows as 99, which the
  // variation (capped at 99) can never exceed either.
  PutText(p, 75, 14, platform::RealStr(std::min(maxVariation * 100, 99.0), 2, 0), DGR);
}

void ShowKeystrokesLeft(Platform& p, int32_t keystrokesLeft) {
  PutText(p, 55, 21, platform::IntStr(keystrokesLeft, 5), BLK);
}

void ShowMinutesLeft(Platform& p, int32_t keystrokesLeft, int speed) {
  PutText(p, 60, 21, " = ", DGR);
  if (speed == 0) return;
  const int64_t minutes = platform::RoundHalfEven(static_cast<double>(keystrokesLeft) / speed);
  PutText(p, 63, 21, minutes >= 100 ? "99" : platform::IntStr(minutes, 2), DGR);
}

void ShowErrorPct(Platform& p, int32_t attemptErrors, int32_t attemptKeystrokes, double maxErrorPct) {
  // Errors before any keystroke counted (a character that costs none)
  // are beyond every limit rather than a division by zero.
  const double pct = attemptKeystrokes > 0 ? attemptErrors * 100.0 / attemptKeystrokes
                     : attemptErrors > 0   ? 100.0
                                           : 0.0;
  const std::string text = pct > 99.9   ? " 100"
                           : pct > 9.99 ? platform::RealStr(pct, 4, 1)
                                        : platform::RealStr(pct, 4, 2);
  PutText(p, 8, 23, text, pct > maxErrorPct ? LRD : BLK);
}

double KeystrokesPerMinute(double keystrokes, int32_t timeMs) {
  if (timeMs == 0) timeMs = 1;
  return keystrokes / (timeMs / 60000.0);
}

void ShowSpeed(Platform& p, int32_t attemptKeystrokes, int32_t attemptTimeMs, int minSpeed) {
  const double speed = KeystrokesPerMinute(attemptKeystrokes, attemptTimeMs);
  PutText(p, 60, 23, speed >= 999 ? "999" : platform::RealStr(speed, 3, 0), speed < minSpeed ? LRD : BLK);
}

double CappedVariation(double variation) { return std::min(variation, 0.99); }

void ShowVariation(Platform& p, double variation, double maxVariation) {
  const int colour = variation > maxVariation ? LRD : BLK;
  PutText(p, 72, 14, platform::RealStr(CappedVariation(variation) * 100, 2, 0), colour);
}

void ShowPace(Platform& p, int32_t paceSpeed, bool timeUsedUp) {
  if (timeUsedUp)
    PutText(p, 73, 17, kLimitExceededField, BLK);
  else
    PutText(p, 73, 17, paceSpeed >= 1000 ? "999" : platform::IntStr(paceSpeed, 3), DGR);
}

void ShowErrorsLeft(Platform& p, int allowedErrors, int32_t attemptErrors) {
  if (attemptErrors > allowedErrors) {
    PutText(p, 73, 19, kLimitExceededField, BLK);
    return;
  }
  const int32_t left = allowedErrors - attemptErrors;
  PutText(p, 73, 19, left < 10 ? " " + platform::IntStr(left) + " " : platform::IntStr(left, 3), DGR);
}

int SpeedBarLevel(double speed, int minSpeed) {
  if (speed > 2 * minSpeed) return 4;
  if (speed > 1.5 * minSpeed) return 3;
  if (speed > minSpeed) return 2;
  if (speed > 0.5 * minSpeed) return 1;
  return 0;
}

void ShowSpeedBars(Platform& p, int32_t attemptKeystrokes, int32_t attemptTimeMs,
                   int32_t recentTimeMs, int minSpeed) {
  platform::TextScreen& s = p.screen;
  const auto bar = [&p, &s](int column, int level, int colour) {
    // Level 1 is the cell on row 11, level 4 the one on row 8.
    const auto cells = [level](int row) { return 12 - row <= level ? std::string_view(kFullBlocks) : "  "; };
    // The level seldom moves: a bar already shown is left as it is, with
    // the colours and cursor its writing would leave.
    s.TextColor(colour);
    s.TextBackground(LGR);
    bool shown = true;
    for (int row = 8; row <= 11 && shown; ++row) {
      const platform::Cell cell{static_cast<uint8_t>(cells(row)[0]), s.TextAttr()};
      shown = s.ReadCell(column, row) == cell && s.ReadCell(column + 1, row) == cell;
    }
    if (shown) {
      s.GotoXY(column + 2, 11);
      return;
    }
    for (int row = 8; row <= 11; ++row) PutText(p, column, row, cells(row), colour);
  };
  bar(75, SpeedBarLevel(KeystrokesPerMinute(attemptKeystrokes, attemptTimeMs), minSpeed), DGR);
  bar(72, SpeedBarLevel(KeystrokesPerMinute(5, recentTimeMs), minSpeed), WHT);
}

}  // namespace attempt
