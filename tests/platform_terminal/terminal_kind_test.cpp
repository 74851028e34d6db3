#include "platform/terminal/terminal_kind.h"

#include <gtest/gtest.h>

namespace platform::terminal {
namespace {

// Read from the terminfo entries Debian's ncurses-base ships.
TEST(DetectTerminal, ColoursCursorAndErasingByTermAndColorterm) {
  struct Case {
    const char* term;
    const char* colorterm;
    ColourMode colours;
    bool placesCursor, erasesInColour;
  };
  const Case cases[] = {
      {"xterm-256color", nullptr, ColourMode::Xterm256, true, true},
      {"xterm-256color", "truecolor", ColourMode::Truecolor, true, true},
      {"linux", nullptr, ColourMode::Ansi16, true, true},
      {"linux", "24bit", ColourMode::Truecolor, true, true},
      {"xterm", nullptr, ColourMode::Ansi16, true, true},
      {"screen", nullptr, ColourMode::Ansi16, true, false},
      {"vt100", nullptr, ColourMode::Ansi16, true, false},
      {"dumb", nullptr, ColourMode::Ansi16, false, false},
      {"no-such-terminal", nullptr, ColourMode::Xterm256, true, true},
      {nullptr, nullptr, ColourMode::Xterm256, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term ? c.term : "(unset)");
    const TerminalKind kind = DetectTerminal(c.term, c.colorterm);
    EXPECT_EQ(kind.colours, c.colours);
    EXPECT_EQ(kind.placesCursor, c.placesCursor);
    EXPECT_EQ(kind.erasesInColour, c.erasesInColour);
  }
}

}  // namespace
}  // namespace platform::terminal
