// RunInTerminal: takes the terminal over for a program and gives it back on
// every way out.
#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "platform/errors.h"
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

// What a signal handler needs to give the terminal back. It is
// process-wide because signal handlers are; nothing else lives here.
struct TerminalRescue {
  volatile sig_atomic_t active = 0;
  int signalPipe = -1;  // write end
  termios saved{};
};
TerminalRescue rescue;

void WriteAllRaw(int fd, const char* s, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, s, n);
    if (w > 0) {
      s += w;
      n -= static_cast<size_t>(w);
    } else if (!(w < 0 && errno == EINTR)) {
      return;
    }
  }
}

// Async-signal-safe: write(2) and tcsetattr(3) only.
void GiveBackTerminal() {
  if (!rescue.active) return;
  rescue.active = 0;
  WriteAllRaw(STDOUT_FILENO, kLeave, sizeof kLeave - 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &rescue.saved);
}

void OnSignal(int sig) {
  const int savedErrno = errno;
  const auto b = static_cast<uint8_t>(sig);
  if (rescue.signalPipe >= 0) (void)!::write(rescue.signalPipe, &b, 1);
  errno = savedErrno;
}

void OnCrash(int sig) {
  GiveBackTerminal();
  // SA_RESETHAND has put back the default action.
  raise(sig);
}

constexpr int kQueuedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGCONT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

std::terminate_handler previousTerminate = nullptr;
void OnTerminate() {
  GiveBackTerminal();
  if (previousTerminate) previousTerminate();
  std::abort();
}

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

// Owns the terminal from construction until Release.
class TerminalSession {
 public:
  explicit TerminalSession(const termios& saved) : saved_(saved) {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
    rescue.saved = saved_;
    rescue.signalPipe = pipe_[1];
    struct sigaction sa {};
    sigemptyset(&sa.sa_mask);
    sa.sa_handler = OnSignal;
    sa.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kQueuedSignals); ++i) sigaction(kQueuedSignals[i], &sa, &oldQueued_[i]);
    sa.sa_handler = OnCrash;
    sa.sa_flags = SA_RESETHAND | SA_NODEFER;
    for (size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &sa, &oldCrash_[i]);
    previousTerminate = std::set_terminate(OnTerminate);
    static bool atexitDone = false;
    if (!atexitDone) atexitDone = atexit(GiveBackTerminal) == 0;
    Enter();
  }
  ~TerminalSession() { Release(); }

  // Raw mode and the full-screen modes (again after a stop).
  void Enter() {
    const termios raw = RawMode(saved_);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    WriteAllRaw(STDOUT_FILENO, kEnter, sizeof kEnter - 1);
    rescue.active = 1;
  }

  void Release() {
    if (released_) return;
    released_ = true;
    GiveBackTerminal();
    for (size_t i = 0; i < std::size(kCrashSignals); ++i) sigaction(kCrashSignals[i], &oldCrash_[i], nullptr);
    for (size_t i = 0; i < std::size(kQueuedSignals); ++i) sigaction(kQueuedSignals[i], &oldQueued_[i], nullptr);
    std::set_terminate(previousTerminate);
    rescue.signalPipe = -1;
    for (int fd : pipe_)
      if (fd >= 0) close(fd);
  }

  int SignalFd() const { return pipe_[0]; }

 private:
  const termios saved_;
  int pipe_[2] = {-1, -1};
  struct sigaction oldQueued_[std::size(kQueuedSignals)] {};
  struct sigaction oldCrash_[std::size(kCrashSignals)] {};
  bool released_ = false;
};

}  // namespace

int RunInTerminal(const std::function<int(Platform&)>& program) {
  termios saved{};
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) {
    std::fprintf(stderr, "%s: needs a terminal (stdin and stdout)\n", program_invocation_short_name);
    return 1;
  }
  int exitCode = 0;
  std::string report;
  std::string lastScreen;
  {
    TerminalSession session(saved);
    terminal::TerminalPlatform p(STDIN_FILENO, STDOUT_FILENO, terminal::ColourModeFor(std::getenv("COLORTERM")),
                                 session.SignalFd());
    p.SetResumeHook([&session] { session.Enter(); });
    try {
      exitCode = program(p);
    } catch (const ProgramExit& e) {
      exitCode = e.exitCode;
    } catch (const RunError& e) {
      exitCode = e.code();
      report = e.Report();
    } catch (...) {
      session.Release();
      throw;
    }
    lastScreen = terminal::ScreenAsText(p.screen, p.video);
    session.Release();
  }
  if (report.empty()) {
    std::fwrite(lastScreen.data(), 1, lastScreen.size(), stdout);
    std::fflush(stdout);
  } else {
    std::fprintf(stderr, "%s\n", report.c_str());
  }
  return exitCode;
}

}  // namespace platform
