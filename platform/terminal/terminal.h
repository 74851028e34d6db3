// The real back end: a Linux terminal in raw mode on the alternate screen.
#pragma once
#include <functional>

#include "platform/platform.h"
#include "platform/sound/sound_choice.h"

namespace platform {

// Runs program on the terminal of stdin/stdout and returns the exit code.
// Without a terminal: a one-line message on stderr and exit code 1. The
// terminal is restored on every way out (normal end, ProgramExit,
// RunError, every signal that ends a process, crash signals); afterwards the rows of
// the program's last screen (up to its last non-blank row) are printed on
// the normal screen, or the one-line report of a run-time error.
struct TerminalOptions {
  sound::SoundOptions sound;
};
int RunInTerminal(const std::function<int(Platform&)>& program, const TerminalOptions& options = {});

}  // namespace platform
