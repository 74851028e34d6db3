// RunInTerminal: takes the terminal over for a program and gives it back on
// every way out.
#include "platform/terminal/terminal.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "platform/errors.h"
#include "platform/terminal_guard.h"
#include "platform/terminal/terminal_kind.h"
#include "platform/terminal/terminal_platform.h"

namespace platform {
namespace {

// Alternate screen, hidden cursor, kitty's keyboard protocol with only
// "disambiguate" (Esc, Ctrl+Backspace, Ctrl+letters and the keypad then
// come as CSI u; terminals without it ignore the request). Its stack is
// kept per screen, so the pop comes before leaving the alternate screen;
// entering pops first so that entering again after a stop does not stack.
constexpr char kEnter[] = "\x1b[?1049h\x1b[?25l\x1b[<u\x1b[>1u";
constexpr char kLeave[] = "\x1b[0m\x1b[?25h\x1b[<u\x1b[?1049l";

termios RawMode(termios t) {
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  t.c_cflag |= CS8;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  return t;
}

void PrintLine(FILE* to, const std::string& line) {
  std::fprintf(to, "%s\n", line.c_str());
  std::fflush(to);
}

}  // namespace

int RunInTerminal(const std::function<int(Platform&)>& program, const TerminalOptions& options) {
  termios saved{};
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) {
    std::fprintf(stderr, "%s: needs a terminal (stdin and stdout)\n", program_invocation_short_name);
    return 1;
  }
  const char* term = std::getenv("TERM");
  auto set = [](const char* name) { return std::getenv(name) && *std::getenv(name); };
  const terminal::TerminalKind kind =
      terminal::DetectTerminal(term, std::getenv("COLORTERM"), set("TMUX") || set("STY"));
  if (!kind.placesCursor) {
    std::fprintf(stderr, "%s: this terminal (TERM=%s) cannot place the cursor\n", program_invocation_short_name,
                 term ? term : "");
    return 1;
  }

  int exitCode = 0;
  std::string report, reason, lastScreen;
  {
    // The palette goes back on every way out that gives the terminal back.
    const std::string leave = std::string(terminal::PaletteReset(kind.palette)) + kLeave;
    TerminalGuard guard(STDIN_FILENO, saved, STDOUT_FILENO, leave, EndSignals::Queue, true);
    guard.Enter(RawMode(saved), kEnter);
    terminal::TerminalPlatform p(STDIN_FILENO, STDOUT_FILENO, kind.colours, guard.SignalFd());
    p.SetErasesInColour(kind.erasesInColour);
    p.SetSoundOptions(options.sound);
    p.SetPaletteLoad(kind.palette);
    try {
      exitCode = program(p);
    } catch (const ProgramExit& e) {
      exitCode = e.exitCode;
      reason = e.reason;
    } catch (const RunError& e) {
      exitCode = e.code();
      report = e.Report();
    } catch (const std::bad_alloc&) {
      const RunError e = OutOfMemoryError();
      exitCode = e.code();
      report = e.Report();
    }
    lastScreen = terminal::ScreenAsText(p.screen, p.video);
    guard.Release();
  }
  // DOS left the last screen standing; the normal screen gets what of it
  // the user needs.
  if (!report.empty()) {
    PrintLine(stderr, report);
  } else if (!reason.empty()) {
    PrintLine(stdout, reason);
  } else {
    std::fwrite(lastScreen.data(), 1, lastScreen.size(), stdout);
    std::fflush(stdout);
  }
  return exitCode;
}

}  // namespace platform
