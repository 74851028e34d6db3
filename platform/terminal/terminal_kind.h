// What the user's terminal can do, read the usual way: COLORTERM for 24-bit
// colour, else the terminfo entry that TERM names.
#pragma once
#include "platform/terminal/frame.h"

namespace platform::terminal {

struct TerminalKind {
  ColourMode colours = ColourMode::Xterm256;
  PaletteLoad palette = PaletteLoad::None;  // Ansi16 only
  bool placesCursor = true;  // false: a full screen cannot be drawn
  bool erasesInColour = true;  // terminfo's bce
};

// term, colorterm: the values of TERM and COLORTERM (nullptr: unset);
// multiplexed: inside tmux or GNU screen (TMUX or STY set), as is a TERM
// of screen or tmux. COLORTERM truecolor or 24bit: 24-bit colour; else
// terminfo's colour count: 256 or more the xterm palette, fewer the 16
// standard colours, with the terminal's palette loaded: by the Linux
// console's sequence where TERM is linux, by OSC 4 where terminfo says
// so or TERM is xterm or rxvt (whose terminals all take it, whatever
// their entry says); other terminals' palettes are left alone. A
// multiplexer draws 256 colours for any terminal and keeps the palette
// for itself, so there fewer than 256 become 256. A terminfo entry
// without cursor addressing (dumb) cannot place the cursor. A TERM
// without an entry is taken for a 256-colour terminal that erases in the
// current background.
TerminalKind DetectTerminal(const char* term, const char* colorterm, bool multiplexed = false);

}  // namespace platform::terminal
