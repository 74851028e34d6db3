// Gives a terminal back on every way out of the process: its own end, exit,
// std::terminate, and every signal whose default action ends or stops the
// process. One guard at a time; the signal handlers reach its state, so it
// lives in static storage.
#pragma once
#include <termios.h>

#include <string>
#include <string_view>

namespace platform {

// What the signals that end a process do while the guard holds the
// terminal: SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,
// SIGUSR2, the real-time ones and the rest whose default is to end it (a
// crash signal always gives the terminal back and ends at once).
enum class EndSignals {
  // Give the terminal back and end by the signal at once (a prompt that
  // waits for one key).
  Die,
  // Go into the signal pipe, for the program's next wait to end it in
  // order (so what was typed is kept); a program that does not reach a wait within kEndGraceS (busy,
  // or blocked opening a file) is ended from the handler with exit code
  // 128 + signal, after the terminal is given back. SIGWINCH and SIGCONT
  // go into the pipe too.
  Queue,
};

class TerminalGuard {
 public:
  static constexpr unsigned kEndGraceS = 1;

  // modeFd: the terminal whose modes change (the keyboard's); saved: the
  // modes it is given back with; outFd: where leave, the bytes that undo
  // what Enter's bytes did, are written. sayWhy: a signal that ends the
  // process leaves one line naming it on outFd.
  TerminalGuard(int modeFd, const termios& saved, int outFd, std::string_view leave, EndSignals endSignals,
                bool sayWhy);
  ~TerminalGuard() { Release(); }
  TerminalGuard(const TerminalGuard&) = delete;
  TerminalGuard& operator=(const TerminalGuard&) = delete;

  // Puts the terminal into mode and sends enter (remembered: a stopped
  // and continued process enters again).
  void Enter(const termios& mode, std::string_view enter);
  // Gives the terminal back now (idempotent) and removes the handlers.
  void Release();
  // The read end of the signal pipe (EndSignals::Queue), else -1.
  int SignalFd() const;
};

// Whether a handler has put a signal into the pipe since the last call:
// without one the pipe is empty and needs no look.
bool TakeQueuedSignalMark();
// The program's wait has taken the end signal from the pipe and ends in
// order: the grace timer is stopped.
void EndSignalTaken();
// "tutor: ended by SIGTERM"
std::string SignalLine(int sig);

}  // namespace platform
