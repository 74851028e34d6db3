// What the terminal shows, cell by cell, and the bytes that take it from one
// frame to the next. Pure functions: no terminal, no clock.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/screen.h"
#include "platform/terminal/palette.h"
#include "platform/video.h"

namespace platform::terminal {

// Truecolor: 24-bit SGR. Xterm256: the 6x6x6 cube and the grey ramp.
// Ansi16: the 16 standard colours (SGR 30-37, 90-97 and 40-47, 100-107).
enum class ColourMode : uint8_t { Truecolor, Xterm256, Ansi16 };

// A colour as the terminal is told it: 0xRRGGBB in truecolor, an xterm
// palette index (16..255) in Xterm256, an ANSI colour (0..15) in Ansi16.
using TermColour = uint32_t;

// One cell as a person sees it. Cells that look alike are stored alike: a
// cell that shows no ink (a blank, or a glyph in its background colour) is
// a blank with fg == bg and no blink; a steady full block is a blank in
// the block's colour, which terminals fill edge to edge.
struct TermCell {
  char32_t glyph = U' ';
  TermColour fg = 0;
  TermColour bg = 0;
  bool blink = false;
  bool operator==(const TermCell&) const = default;
  bool IsBlank() const { return glyph == U' '; }
};

struct TermFrame {
  ColourMode mode = ColourMode::Truecolor;
  // Ansi16 only: how the terminal's palette is loaded, and with what (the
  // RGB of each ANSI slot); the cells' colours are then slots.
  PaletteLoad palette = PaletteLoad::None;
  std::array<uint32_t, 16> slots{};
  std::array<TermCell, kScreenCols * kScreenRows> cells{};
  int cursorCol = 1, cursorRow = 1;  // 1-based, on the 80x25 screen
  bool cursorVisible = true;
  TermColour border = 0;  // shown around the 80x25 area in a larger window
  // Changes when the screen was replaced as a whole (cleared, a new
  // image): the terminal's cells are then cleared before drawing.
  uint64_t generation = 0;
};

// What the renderer knows of the terminal: its size, the frame it shows,
// its SGR state and where its cursor is. Anything written to the terminal
// behind the renderer's back calls for Forget().
struct TermState {
  int cols = kScreenCols, rows = kScreenRows;
  std::optional<TermFrame> shown;  // none: draw everything after clearing
  // SGR state; -1: unknown.
  int64_t fg = -1, bg = -1;
  int blink = -1;
  // 0-based cursor position; -1: unknown. col == cols: just past the last
  // column (pending wrap), where only CR or an absolute move is safe.
  int row = -1, col = -1;
  // Erasing fills with the current background (terminfo's bce); without
  // it blanks are written instead.
  bool erasesInColour = true;

  void Forget() {
    TermState fresh;
    fresh.cols = cols, fresh.rows = rows, fresh.erasesInColour = erasesInColour;
    *this = fresh;
  }
  // Where the 80x25 area sits: centred in a larger window.
  int Left() const { return cols > kScreenCols ? (cols - kScreenCols) / 2 : 0; }
  int Top() const { return rows > kScreenRows ? (rows - kScreenRows) / 2 : 0; }
  bool HasSurround() const { return cols > kScreenCols || rows > kScreenRows; }
};

// A 6-bit DAC component as 8 bits.
constexpr uint8_t Scale6To8(uint8_t v) { return static_cast<uint8_t>((v & 63) * 255 / 63); }
// The xterm colour (cube 16..231 or grey ramp 232..255) nearest to an RGB
// colour; the first 16 are left out because every terminal redefines them.
uint8_t NearestXterm256(uint8_t r, uint8_t g, uint8_t b);
// The RGB an xterm palette index 16..255 stands for.
uint32_t Xterm256Rgb(uint8_t index);
// The ANSI colour (0..15) nearest to an RGB colour, each ANSI colour taken
// as the PC's standard colour it names; the PC's 16 standard colours map
// to their own ANSI colours.
uint8_t NearestAnsi16(uint8_t r, uint8_t g, uint8_t b);
// The RGB an ANSI colour 0..15 is taken as.
uint32_t Ansi16Rgb(uint8_t index);

// Whether every screen composes into the same frame under both adapter
// states: only what shows is compared (the sixteen colours, the border's,
// blinking, the fonts, the cursor), not the 3 KB of registers and picture
// bits that a frame does not read.
bool SameLook(const VideoAdapter& a, const VideoAdapter& b);

// How the adapter shows the screen: glyph per the fonts, colours through
// palette and DAC, attribute bit 7 as blink or bright background, the
// border colour. The cursor is shown as the adapter would: hidden when the
// adapter hides it and also where it sits on a cell whose foreground looks
// like its background (the adapter draws the cursor in the foreground
// colour). In Ansi16, load says how the terminal's palette is loaded with
// the adapter's colours; without a load the colours are the readable
// nearest (ReadableAnsi16).
TermFrame ComposeFrame(const TextScreen& screen, const VideoAdapter& video, ColourMode mode,
                       PaletteLoad load = PaletteLoad::None);
// Brings a frame composed from this screen under this adapter state up to
// date after the screen changed only in the cells `changed` names, for the
// cost of those cells; the result equals ComposeFrame's. A frame with a
// palette of our own is composed whole instead (its colours depend on the
// whole screen): then false, and every cell may have changed.
bool UpdateFrame(TermFrame& frame, const TextScreen& screen, const VideoAdapter& video, ColourMode mode,
                 const ScreenChanges& changed);

// The bytes that change the terminal from what `term` knows it shows to
// `next`, and `term` updated to match. The 80x25 area is centred in a
// larger terminal, the rest painted in the border colour. Empty when
// nothing changed. `within`, when given, names every cell in which next
// may differ from the frame the terminal shows: only those are compared.
std::string RenderFrame(TermState& term, const TermFrame& next, const ScreenChanges* within = nullptr);
// The same bytes into out (what it held is replaced), so that a caller
// sending frame after frame reuses one buffer.
void RenderFrameInto(std::string& out, TermState& term, const TermFrame& next, const ScreenChanges* within = nullptr);

}  // namespace platform::terminal
