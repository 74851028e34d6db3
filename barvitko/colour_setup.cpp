#include "barvitko/colour_setup.h"

#include <string>
#include <string_view>

#include "platform/cp852.h"
#include "platform/keys.h"
#include "screen_kit/colours.h"

namespace barvitko {
namespace {

using platform::Cell;
using platform::TextScreen;

constexpr uint8_t kCardAttr = 0x78;  // colour 8 on 7

// The card row by row from column 1; '@' stands for the triangles of
// codes 17 (row 14) and 16 (row 19), which are control codes in UTF-8.
constexpr std::string_view kRows[25] = {
    " ┌────────────────────────────────────────────────────────────────────────────┐",
    " │ ┌────────────────────────────┐  ┌────────────────────────────────────────┐ │",
    " │ │ setup.vx2                  │  │ <F1>..<F10> change foreground colors   │ │",
    " │ │────────────────────────────│  │ ────────────────────────────────────── │ │",
    " │ │ original 07 56 63 00 60 04 │  │ cursor keys change background color!   │ │",
    " │ │ current  07 56 63 00 60 04 │  └────────────────────────────────────────┘ │",
    " │ └────────────────────────────┘  ┌───────────────────────────────┐  ┌─────┐ │",
    " │ ┌────────────────────────────┐  │  █   ▓                 █      │  │  │  │ │",
    " │ │ Pre-defined configurations │  │  █   ▓█ █     █   █    ██     │  │  │██│ │",
    " │ │────────────────────────────│  │ █▓█ █▓█ ███ █ █ ███    ██     │  │██│██│ │",
    " │ │ standard Vga 16 cls (grey) │  │ ──────────────────────────────│  │██│██│ │",
    " │ │ tv Nova news (bloody)      │  │ BARVITKO does NOT show FONTS! │  └─────┘ │",
    " │ │ Fanghorn forest (green)    │  └───────────────────────────────┘  ┌─────┐ │",
    " │ │ vortaxa pro Gold (gold)    │  ┌───────────────────────────────┐  │ @─┘ │ │",
    " │ │ Steel factory (blue, grey) │  │ most inflexible  (vx2-rating) │  │save!│ │",
    " │ └────────────────────────────┘  │ left thumb                    │  └─────┘ │",
    " │ ┌────────────────────────────┐  │   125 CPM, error rate  4.32 % │  ┌─────┐ │",
    " │ │ press Capitalized letter   │  │───────────┬─────────────┬─────│  │<Esc>│ │",
    " │ │ to load predefined colors  │  │ @ 152/210 │ % 0.32/0.89 │ :-) │  │abort│ │",
    " │ └────────────────────────────┘  └───────────────────────────────┘  └─────┘ │",
    " │ ┌────────────────────────────────────────────────────────────────────────┐ │",
    " │ │ vx2-Barvitko 1.03 │ keys 9 and 0 work as F9 and F10 too, for terminals │ │",
    " │ │                   │ that keep F10 for a menu.     <Enter> saves, too.  │ │",
    " │ └────────────────────────────────────────────────────────────────────────┘ │",
    " └────────────────────────────────────────────────────────────────────────────┘",
};

struct Box {
  int left, top, right, bottom;
};
constexpr Box kBoxes[] = {
    {2, 1, 79, 25},  {4, 2, 33, 7},   {36, 2, 77, 6},   {36, 7, 68, 13}, {71, 7, 77, 12}, {4, 8, 33, 16},
    {71, 13, 77, 16}, {36, 14, 68, 20}, {4, 17, 33, 20}, {71, 17, 77, 20}, {4, 21, 77, 24},
};

void Paint(TextScreen& s, int col, int row, int length, uint8_t attr) {
  for (int c = col; c < col + length; ++c) {
    Cell cell = s.ReadCell(c, row);
    cell.attr = attr;
    s.WriteCell(c, row, cell);
  }
}

uint8_t On7(int colour) { return static_cast<uint8_t>(0x70 | colour); }

// Raised frames, as the course draws them: top and left light, bottom and
// right dark.
void PaintFrame(TextScreen& s, const Box& b) {
  Paint(s, b.left, b.top, b.right - b.left, On7(15));
  for (int row = b.top; row <= b.bottom; ++row) Paint(s, b.left, row, 1, On7(15));
  Paint(s, b.left + 1, b.bottom, b.right - b.left, On7(8));
  for (int row = b.top; row <= b.bottom; ++row) Paint(s, b.right, row, 1, On7(8));
}

}  // namespace

const std::array<Preset, 5>& Presets() {
  static const std::array<Preset, 5> presets = {{
      {'V', {7, 56, 63, 0, 60, 4}},
      {'N', {4, 32, 52, 0, 46, 38}},
      {'F', {16, 2, 30, 6, 46, 42}},
      {'G', {46, 4, 62, 32, 52, 20}},
      {'S', {56, 43, 31, 11, 3, 27}},
  }};
  return presets;
}

void DrawTestCard(platform::Platform& p) {
  TextScreen& s = p.screen;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    std::string text = platform::Cp(kRows[row - 1]);
    text.resize(platform::kScreenCols, ' ');
    for (int col = 1; col <= platform::kScreenCols; ++col) {
      uint8_t ch = static_cast<uint8_t>(text[col - 1]);
      if (ch == '@') ch = row == 14 ? 17 : 16;
      s.WriteCell(col, row, {ch, kCardAttr});
    }
  }
  for (const Box& b : kBoxes) PaintFrame(s, b);

  Paint(s, 38, 3, 36, On7(0));  // "<F1>..<F10> change foreground colors"
  // "cursor keys change background color!": capitals in 12, the rest in
  // 15, the mark in 4.
  Paint(s, 38, 5, 35, On7(15));
  for (int col : {38, 45, 50, 57, 68}) Paint(s, col, 5, 1, On7(12));
  Paint(s, 73, 5, 1, On7(4));
  Paint(s, 43, 8, 1, On7(12));
  Paint(s, 43, 9, 1, On7(12));
  Paint(s, 39, 10, 1, 0x0C);
  Paint(s, 43, 10, 1, 0x0C);
  for (int row = 9; row <= 11; ++row) {
    Paint(s, 72, row, 2, On7(15));
    Paint(s, 75, row, 2, On7(8));
  }
  Paint(s, 38, 16, 10, On7(0));  // "left thumb"
  Paint(s, 40, 17, 3, On7(4));   // "125"
  Paint(s, 61, 17, 4, On7(4));   // "4.32"
  Paint(s, 40, 19, 3, On7(12));  // "152"
  s.SetTextAttr(kCardAttr);
}

void ShowValues(platform::Platform& p, int row, const ColourValues& values) {
  TextScreen& s = p.screen;
  s.SetTextAttr(kCardAttr);
  for (size_t i = 0; i < values.size(); ++i) {
    s.GotoXY(3 * static_cast<int>(i + 1) + 12, row);
    s.Write((values[i] < 10 ? "0" : "") + std::to_string(values[i]));
  }
}

void ApplyValues(platform::Platform& p, const ColourValues& values) {
  for (size_t i = 0; i < values.size(); ++i) p.video.palette[kit::kRoleColour[i]] = values[i];
  p.video.border = values[0];
}

KeyResult ApplyKey(ColourValues& values, uint8_t key, bool extended) {
  auto up = [](uint8_t& v) { v = v == 63 ? 0 : v + 1; };
  auto down = [](uint8_t& v) { v = v == 0 ? 63 : v - 1; };
  using namespace platform::scan;
  if (!extended) {
    if (key == platform::key::kEnter) return KeyResult::Save;
    if (key == platform::key::kEsc) return KeyResult::Abort;
    if (key == kSecondF9) return ApplyKey(values, kF10 - 1, true);
    if (key == kSecondF10) return ApplyKey(values, kF10, true);
    const char upper = static_cast<char>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
    for (const Preset& preset : Presets()) {
      if (preset.key == upper) {
        values = preset.values;
        return KeyResult::Changed;
      }
    }
    return KeyResult::Ignored;
  }
  if (key >= kF1 && key <= kF10) {
    uint8_t& v = values[1 + (key - kF1) / 2];
    if ((key - kF1) % 2 == 0) {
      down(v);
    } else {
      up(v);
    }
    return KeyResult::Changed;
  }
  if (key == kUp || key == kRight) {
    up(values[0]);
    return KeyResult::Changed;
  }
  if (key == kLeft || key == kDown) {
    down(values[0]);
    return KeyResult::Changed;
  }
  return KeyResult::Ignored;
}

int RunBarvitko(platform::Platform& p) {
  TextScreen& s = p.screen;
  p.video.cursorVisible = false;
  PrepareSetupFile();
  DrawTestCard(p);
  const ColourLine read = ReadColourLine();
  const ColourValues& readValues = read.values;
  ColourValues current = readValues;
  ShowValues(p, 5, readValues);
  ShowValues(p, 6, current);
  ApplyValues(p, current);

  KeyResult last = KeyResult::Ignored;
  while (last != KeyResult::Save && last != KeyResult::Abort) {
    uint8_t key = p.ReadKey();
    bool extended = key == 0;
    if (extended) key = p.ReadKey();
    last = ApplyKey(current, key, extended);
    ApplyValues(p, current);
    ShowValues(p, 6, current);
    // Keys typed ahead are dropped, but an Enter or Esc among them, when
    // it is the last, still ends the program.
    while (p.KeyPressed()) {
      key = p.ReadKey();
      extended = key == 0;
      if (extended) key = p.ReadKey();
      const bool ends = !extended && (key == platform::key::kEnter || key == platform::key::kEsc);
      last = ends ? (key == platform::key::kEnter ? KeyResult::Save : KeyResult::Abort) : KeyResult::Ignored;
    }
  }
  if (last == KeyResult::Save) SaveColourValues(current, read);

  s.SetTextAttr(0x07);
  s.ClrScr();
  p.video.border = 0;
  p.SetTextMode3();
  p.DropKeys();
  return 0;
}

}  // namespace barvitko
