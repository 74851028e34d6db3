// A terminal with 8 or 16 colours draws them from a palette of its own
// (xterm's colour 7 is #E5E5E5, not the PC's #AAAAAA). Where the terminal
// lets us, its palette is loaded with the colours the screens use and given
// back on the way out; where it does not, the colours are chosen so that
// text stays readable in the palette such terminals usually have.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::terminal {

// How the terminal's 16 colours are set: not at all, OSC 4 (xterm and the
// terminals that follow it), or the Linux console's ESC ] P.
enum class PaletteLoad : uint8_t { None, Osc4, LinuxConsole };

// The ANSI colour that names the PC's text colour c (red and blue swap
// bits).
constexpr uint8_t AnsiOfPc(int c) {
  return static_cast<uint8_t>((c & 8) | ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2));
}

// The bytes that load ANSI colour slot (0..15) with rgb (0xRRGGBB).
void AppendPaletteSlot(std::string& out, PaletteLoad load, int slot, uint32_t rgb);
// The bytes that give the terminal its own palette back (none for None).
std::string_view PaletteReset(PaletteLoad load);

// Which ANSI slot shows each text colour, and what each slot holds.
struct SlotPlan {
  std::array<uint8_t, 16> ink{}, paper{};  // per text colour 0..15
  uint8_t border = 0;
  std::array<uint32_t, 16> rgb{};  // per slot
};

// colours: the RGB of the text colours 0..15; inkUsed, paperUsed: masks of
// the text colours the screen shows as ink and as background. Every text
// colour keeps the slot that names it where it can, so a palette change is
// a slot change alone. The Linux console has no bright backgrounds: a
// bright colour used as background takes a dark slot of its colour, one
// the screen does not use, or one whose colour is only ink, which moves to
// a free bright slot. The border takes a slot of its colour, a free one,
// or else the nearest.
SlotPlan PlanSlots(PaletteLoad load, const std::array<uint32_t, 16>& colours, uint16_t inkUsed, uint16_t paperUsed,
                   uint32_t border);

// The colours xterm shows for ANSI 0..15 unless told otherwise; the usual
// palette of a terminal whose palette cannot be loaded.
uint32_t XtermDefaultRgb(uint8_t ansi);
// WCAG's contrast ratio of two colours, 1 (none) to 21.
double ContrastRatio(uint32_t a, uint32_t b);

struct AnsiPair {
  uint8_t ink, paper;
};
// Without a palette load: ink and paper are the ANSI colours that name
// them (NearestAnsi16); where xterm's palette would draw that ink unreadably
// on that paper (white on light grey), the ink moves to the nearest colour
// that reads there, as well as the two colours themselves do at most.
AnsiPair ReadableAnsi16(uint32_t ink, uint32_t paper);

}  // namespace platform::terminal
