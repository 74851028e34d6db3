#include "platform/terminal/terminal_kind.h"

#include <fcntl.h>
#include <term.h>
#include <unistd.h>

#include <string_view>

namespace platform::terminal {

TerminalKind DetectTerminal(const char* term, const char* colorterm, bool multiplexed) {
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

  char cupName[] = "cup", coloursName[] = "colors", bceName[] = "bce", initcName[] = "initc";
  kind.erasesInColour = tigetflag(bceName) == 1;
  auto has = [](const char* s) { return s != nullptr && s != reinterpret_cast<char*>(-1); };
  kind.placesCursor = has(tigetstr(cupName));
  const int colours = tigetnum(coloursName);
  const char* initc = tigetstr(initcName);
  if (!truecolor && colours < 256) {
    const std::string_view name = term;
    auto named = [&name](std::string_view family) {
      return name == family || (name.size() > family.size() && name.starts_with(family) && name[family.size()] == '-');
    };
    if (multiplexed || named("screen") || named("tmux")) {
      kind.colours = ColourMode::Xterm256;
    } else {
      kind.colours = ColourMode::Ansi16;
      if (named("linux") || (has(initc) && std::string_view(initc).starts_with("\x1b]P")))
        kind.palette = PaletteLoad::LinuxConsole;
      else if (has(initc) || named("xterm") || name.starts_with("rxvt"))
        kind.palette = PaletteLoad::Osc4;
    }
  }
  del_curterm(cur_term);
  set_curterm(previous);
  return kind;
}

}  // namespace platform::terminal
