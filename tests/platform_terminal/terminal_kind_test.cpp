#include "platform/terminal/terminal_kind.h"

#include <gtest/gtest.h>

namespace platform::terminal {
namespace {

// Read from the terminfo entries Debian's ncurses-base ships.
TEST(DetectTerminal, ColoursPaletteCursorAndErasingByTermAndColorterm) {
  struct Case {
    const char* term;
    const char* colorterm;
    bool multiplexed;
    ColourMode colours;
    PaletteLoad palette;
    bool placesCursor, erasesInColour;
  };
  constexpr auto kNone = PaletteLoad::None, kOsc4 = PaletteLoad::Osc4, kConsole = PaletteLoad::LinuxConsole;
  const Case cases[] = {
      {"xterm-256color", nullptr, false, ColourMode::Xterm256, kNone, true, true},
      {"xterm-256color", "truecolor", false, ColourMode::Truecolor, kNone, true, true},
      {"linux", nullptr, false, ColourMode::Ansi16, kConsole, true, true},
      {"linux", "24bit", false, ColourMode::Truecolor, kNone, true, true},
      // 8 colours in terminfo, but every terminal that calls itself xterm
      // (xterm, VTE, Konsole, kitty, foot) takes OSC 4.
      {"xterm", nullptr, false, ColourMode::Ansi16, kOsc4, true, true},
      {"rxvt-unicode", nullptr, false, ColourMode::Ansi16, kOsc4, true, true},
      {"ansi", nullptr, false, ColourMode::Ansi16, kNone, true, false},
      {"vt100", nullptr, false, ColourMode::Ansi16, kNone, true, false},
      // Inside tmux or screen the multiplexer draws 256 colours for any
      // terminal, and its palette is its own.
      {"screen", nullptr, false, ColourMode::Xterm256, kNone, true, false},
      {"screen.xterm-256color", nullptr, false, ColourMode::Xterm256, kNone, true, false},
      {"xterm", nullptr, true, ColourMode::Xterm256, kNone, true, true},
      {"linux", nullptr, true, ColourMode::Xterm256, kNone, true, true},
      {"screen", "truecolor", true, ColourMode::Truecolor, kNone, true, false},
      {"dumb", nullptr, false, ColourMode::Ansi16, kNone, false, false},
      {"no-such-terminal", nullptr, false, ColourMode::Xterm256, kNone, true, true},
      {nullptr, nullptr, false, ColourMode::Xterm256, kNone, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term ? c.term : "(unset)") + (c.multiplexed ? " multiplexed" : ""));
    const TerminalKind kind = DetectTerminal(c.term, c.colorterm, c.multiplexed);
    EXPECT_EQ(kind.colours, c.colours);
    EXPECT_EQ(kind.palette, c.palette);
    EXPECT_EQ(kind.placesCursor, c.placesCursor);
    EXPECT_EQ(kind.erasesInColour, c.erasesInColour);
  }
}

}  // namespace
}  // namespace platform::terminal
