// What the terminal shows, cell by cell, and the bytes that take it from one
// frame to the next. Pure functions: no terminal, no clock.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/screen.h"
#include "platform/video.h"

namespace platform::terminal {

enum class ColourMode : uint8_t { Truecolor, Xterm256 };

// A colour as the terminal is told it: 0xRRGGBB in truecolor, an xterm
// palette index (16..255) otherwise.
using TermColour = uint32_t;

struct TermCell {
  char32_t glyph = U' ';
  TermColour fg = 0;
  TermColour bg = 0;
  bool blink = false;
  bool operator==(const TermCell&) const = default;
};

struct TermFrame {
  ColourMode mode = ColourMode::Truecolor;
  std::array<TermCell, kScreenCols * kScreenRows> cells{};
  int cursorCol = 1, cursorRow = 1;  // 1-based
  bool cursorVisible = true;
};

// A 6-bit DAC component as 8 bits.
constexpr uint8_t Scale6To8(uint8_t v) { return static_cast<uint8_t>((v & 63) * 255 / 63); }
// The xterm colour (cube 16..231 or grey ramp 232..255) nearest to an RGB
// colour; the first 16 are left out because every terminal redefines them.
uint8_t NearestXterm256(uint8_t r, uint8_t g, uint8_t b);
// The RGB an xterm palette index 16..255 stands for.
uint32_t Xterm256Rgb(uint8_t index);

// How the adapter shows the screen: glyph per the fonts, colours through
// palette and DAC, attribute bit 7 as blink or bright background. The
// cursor is shown as the adapter would: hidden when the adapter hides it
// and also where it sits on a cell whose foreground looks like its
// background (the adapter draws the cursor in the foreground colour).
TermFrame ComposeFrame(const TextScreen& screen, const VideoAdapter& video, ColourMode mode);

// The bytes that change the terminal from `shown` (nullptr: unknown, so
// everything is drawn after clearing) to `next`. The screen sits at the
// terminal's top-left corner; the border colour is not shown. Empty when
// nothing changed. Both frames must have the same mode.
std::string RenderFrame(const TermFrame* shown, const TermFrame& next);

}  // namespace platform::terminal
