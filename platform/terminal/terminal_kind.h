// What the user's terminal can do, read the usual way: COLORTERM for 24-bit
// colour, else the terminfo entry that TERM names.
#pragma once
#include "platform/terminal/frame.h"

namespace platform::terminal {

struct TerminalKind {
  ColourMode colours = ColourMode::Xterm256;
  bool placesCursor = true;  // false: a full screen cannot be drawn
  bool erasesInColour = true;  // terminfo's bce
};

// term, colorterm: the values of TERM and COLORTERM (nullptr: unset).
// COLORTERM truecolor or 24bit: 24-bit colour; else terminfo's colour
// count: 256 or more the xterm palette, fewer the 16 standard colours. A
// terminfo entry without cursor addressing (dumb) cannot place the
// cursor. A TERM without an entry is taken for a 256-colour terminal that
// erases in the current background.
TerminalKind DetectTerminal(const char* term, const char* colorterm);

}  // namespace platform::terminal
