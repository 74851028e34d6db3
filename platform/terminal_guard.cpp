#include "platform/terminal_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace platform {
namespace {

// Every signal whose default action ends the process (with a core dump
// or without) and that is not the program's own fault; SIGALRM also
// serves the grace timer, and the real-time signals join them.
constexpr int kEndSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT,   SIGUSR1, SIGUSR2, SIGPIPE, SIGSTKFLT,
                               SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF,   SIGIO,   SIGPWR,  SIGALRM};
// Raised by the program's own fault: handled even where they were ignored.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

struct Bytes {
  std::array<char, 128> data{};
  size_t size = 0;
  void Set(std::string_view s) {
    size = std::min(s.size(), data.size());
    if (size > 0) std::memcpy(data.data(), s.data(), size);
  }
};

// Everything a handler reads; written only while no handler is installed
// or with the relevant signals unable to see a half-written value.
struct GuardState {
  volatile sig_atomic_t installed = 0;
  volatile sig_atomic_t active = 0;   // the terminal is in the entered mode
  volatile sig_atomic_t stopped = 0;  // given back for a stop, to enter again
  volatile sig_atomic_t pendingEnd = 0;
  int modeFd = -1, outFd = -1;
  termios saved{}, entered{};
  bool hasEntered = false;
  Bytes leave, enter;
  EndSignals endSignals = EndSignals::Die;
  bool sayWhy = false;
  int pipe[2] = {-1, -1};
  std::array<Bytes, NSIG> lines{};
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> handled{};
  std::terminate_handler previousTerminate = nullptr;
};
GuardState g;

// Set with every signal a handler puts into the pipe, so that a wait looks
// into the pipe only when one came. Lock-free, so a handler may set it.
std::atomic<bool> signalQueued{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void WriteAll(int fd, const char* s, size_t n) {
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
void GiveBack() {
  if (!g.active) return;
  g.active = 0;
  WriteAll(g.outFd, g.leave.data.data(), g.leave.size);
  tcsetattr(g.modeFd, TCSANOW, &g.saved);
}

void EnterAgain() {
  if (g.hasEntered) tcsetattr(g.modeFd, TCSANOW, &g.entered);
  WriteAll(g.outFd, g.enter.data.data(), g.enter.size);
  g.active = 1;
}

void SayWhy(int sig) {
  if (g.sayWhy && sig > 0 && sig < NSIG) WriteAll(g.outFd, g.lines[sig].data.data(), g.lines[sig].size);
}

void Queue(int sig) {
  const auto b = static_cast<uint8_t>(sig);
  if (g.pipe[1] < 0) return;
  (void)!::write(g.pipe[1], &b, 1);
  signalQueued.store(true);
}

void DieBy(int sig) {
  GiveBack();
  SayWhy(sig);
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, sig);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(sig);
}

extern "C" void OnFatal(int sig) {
  const int savedErrno = errno;
  DieBy(sig);
  errno = savedErrno;  // a fault comes back at once, now to the default
}

extern "C" void OnEnd(int sig) {
  const int savedErrno = errno;
  if (g.endSignals == EndSignals::Die) {
    DieBy(sig);
  } else {
    Queue(sig);
    if (!g.pendingEnd) {
      g.pendingEnd = sig;
      alarm(TerminalGuard::kEndGraceS);
    }
  }
  errno = savedErrno;
}

extern "C" void OnAlarm(int sig) {
  if (g.pendingEnd) {
    const int end = g.pendingEnd;
    GiveBack();
    SayWhy(end);
    _exit(128 + end);
  }
  OnEnd(sig);  // an alarm from elsewhere ends the program like any other
}

extern "C" void OnStop(int) {
  const int savedErrno = errno;
  if (g.active) {
    GiveBack();
    g.stopped = 1;
  }
  raise(SIGSTOP);
  errno = savedErrno;
}

extern "C" void OnContinue(int sig) {
  const int savedErrno = errno;
  // Whoever had the terminal meanwhile may have changed its modes.
  if (g.active || g.stopped) {
    g.stopped = 0;
    EnterAgain();
  }
  if (g.endSignals == EndSignals::Queue) Queue(sig);
  errno = savedErrno;
}

extern "C" void OnResize(int sig) {
  const int savedErrno = errno;
  Queue(sig);
  errno = savedErrno;
}

extern "C" void GiveBackAtExit() { GiveBack(); }

void OnTerminate() {
  GiveBack();
  if (g.previousTerminate) g.previousTerminate();
  std::abort();
}

void Install(int sig, void (*handler)(int), bool evenIfIgnored) {
  struct sigaction previous {};
  sigaction(sig, nullptr, &previous);
  // A signal ignored at start (nohup, a shell's trap '') stays ignored.
  if (!evenIfIgnored && previous.sa_handler == SIG_IGN && !(previous.sa_flags & SA_SIGINFO)) return;
  struct sigaction sa {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  g.previous[sig] = previous;
  g.handled[sig] = true;
  sigaction(sig, &sa, nullptr);
}

}  // namespace

std::string SignalLine(int sig) {
  const char* abbrev = sigabbrev_np(sig);
  std::string line = program_invocation_short_name;
  line += ": ended by ";
  line += abbrev ? std::string("SIG") + abbrev : "signal " + std::to_string(sig);
  return line;
}

bool TakeQueuedSignalMark() { return signalQueued.exchange(false); }

void EndSignalTaken() {
  if (!g.pendingEnd) return;
  alarm(0);
  g.pendingEnd = 0;
}

TerminalGuard::TerminalGuard(int modeFd, const termios& saved, int outFd, std::string_view leave,
                             EndSignals endSignals, bool sayWhy) {
  g.modeFd = modeFd;
  g.outFd = outFd;
  g.saved = saved;
  g.hasEntered = false;
  g.leave.Set(leave);
  g.enter.Set({});
  g.endSignals = endSignals;
  g.sayWhy = sayWhy;
  g.pendingEnd = 0;
  g.stopped = 0;
  g.active = 0;
  g.handled.fill(false);
  for (int sig = 1; sig < NSIG; ++sig) g.lines[sig].Set(SignalLine(sig) + "\n");
  if (endSignals == EndSignals::Queue && pipe2(g.pipe, O_CLOEXEC | O_NONBLOCK) != 0) g.pipe[0] = g.pipe[1] = -1;

  for (int sig : kEndSignals) Install(sig, sig == SIGALRM ? OnAlarm : OnEnd, false);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, OnEnd, false);
  for (int sig : kCrashSignals) Install(sig, OnFatal, true);
  Install(SIGTSTP, OnStop, false);
  Install(SIGCONT, OnContinue, true);
  if (endSignals == EndSignals::Queue) Install(SIGWINCH, OnResize, true);
  g.previousTerminate = std::set_terminate(OnTerminate);
  static bool atExitDone = false;
  if (!atExitDone) atExitDone = atexit(GiveBackAtExit) == 0;
  g.installed = 1;
}

void TerminalGuard::Enter(const termios& mode, std::string_view enter) {
  g.entered = mode;
  g.hasEntered = true;
  g.enter.Set(enter);
  EnterAgain();
}

void TerminalGuard::Release() {
  if (!g.installed) return;
  GiveBack();
  g.installed = 0;
  for (int sig = 1; sig < NSIG; ++sig)
    if (g.handled[sig]) sigaction(sig, &g.previous[sig], nullptr);
  g.handled.fill(false);
  EndSignalTaken();
  std::set_terminate(g.previousTerminate);
  for (int& fd : g.pipe)
    if (fd >= 0) close(fd), fd = -1;
}

int TerminalGuard::SignalFd() const { return g.pipe[0]; }

}  // namespace platform
