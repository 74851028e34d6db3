// Every end of the course goes through Terminate; the picture frame
// screens and the disk-space warning live here too.
#pragma once
#include <string_view>

#include "platform/platform.h"
#include "screen_kit/colours.h"

namespace kit {

// The exit code of an end with a fatal message (the course's files cannot
// be used, the memory or the disk is short), so that a script sees it.
inline constexpr int kFatalExitCode = 1;

// Shows the exit screen with the reason (CP852), waits for two keys
// (none for the user's own interruption), gives the adapter back its own
// font and ends the program by throwing platform::ProgramExit{exitCode}:
// 0 for an orderly end, kFatalExitCode for a fatal message. The terminal
// keeps the exit screen's first line with the reason, then the farewell,
// after every end but the orderly one; after the user's interruption only
// the reason.
[[noreturn]] void Terminate(platform::Platform& p, std::string_view messageCp852, int exitCode = 0);
// Terminate with "Uživatelské přerušení": Ctrl+Backspace at a key wait.
[[noreturn]] void TerminateByUser(platform::Platform& p);

// The 350-line screen with the picture at the left and a 40-column text
// window (30,7)-(69,18) at the right.
void ShowPictureFrame(platform::Platform& p, const ScreenColours& colours);
// Waits for a key and returns to the 400-line screen with the program font.
void ClosePictureFrame(platform::Platform& p, const ScreenColours& colours);

struct SurpriseCheck {
  bool aborted = false;
  int speed = 0;            // keystrokes per minute
  long keystrokes = 0;
  double variation = 0;     // fraction
  double maxVariation = 0;  // the lesson's limit
  double errorPct = 0;
  double maxErrorPct = 0;   // the lesson's limit
};
// Whether a finished attempt earns the record message.
bool SurpriseDue(const SurpriseCheck& attempt);
void ShowSurprise(platform::Platform& p, const ScreenColours& colours, int speed);

// The about box (main-menu key '?').
void ShowAbout(platform::Platform& p, const ScreenColours& colours);

// The warning when the current drive has less than 5000 bytes free; it
// ends the program. Never shown when the hardware test is skipped, nor
// when the free space cannot be told.
void CheckDiskSpace(platform::Platform& p, bool skipHardwareTest);
[[noreturn]] void ShowDiskFull(platform::Platform& p);

}  // namespace kit
