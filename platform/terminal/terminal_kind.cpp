#include "platform/terminal/terminal_kind.h"

#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <string_view>

namespace platform::terminal {

TerminalKind DetectTerminal(const char* term, const char* colorterm) {
  TerminalKind kind;
  const std::string_view ct = colorterm ? colorterm : "";
  const bool truecolor = ct == "truecolor" || ct == "24bit";
  if (truecolor) kind.colours = ColourMode::Truecolor;
  if (!term || !*term) return kind;

  // setupterm wants a descriptor only to read the window size from; one
  // that is no terminal keeps it from touching the user's.
  const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int error = 0;
  TERMINAL* previous = cur_term;
  const bool found = setupterm(term, devNull >= 0 ? devNull : STDERR_FILENO, &error) == 0;
  if (devNull >= 0) close(devNull);
  if (!found) return kind;  // no entry: nothing known against colours

  char cupName[] = "cup", coloursName[] = "colors", bceName[] = "bce";
  kind.erasesInColour = tigetflag(bceName) == 1;
  const char* cup = tigetstr(cupName);
  kind.placesCursor = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  const int colours = tigetnum(coloursName);
  if (!truecolor) kind.colours = colours >= 256 ? ColourMode::Xterm256 : ColourMode::Ansi16;
  del_curterm(cur_term);
  set_curterm(previous);
  return kind;
}

}  // namespace platform::terminal
