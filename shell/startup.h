// The start-up of the course: command line, font, lesson buffer and the
// three introductory screens.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sound/sound_choice.h"
#include "shell/tutor.h"

namespace shell {

// The workstation's keyboard layout: "--rozlozeni=NAME" or "--rozlozeni
// NAME" (the last one counts); the environment variable gives the value
// that an option on the command line overrides.
inline constexpr std::string_view kLayoutOption = "--rozlozeni";
inline constexpr const char* kLayoutVariable = "VX_ROZLOZENI";
// The layout name of the option at args[i] (advancing i past a separate
// value), or nothing when args[i] is no layout option.
std::optional<std::string_view> LayoutOptionValue(const std::vector<std::string>& args, size_t& i);
// The line to print (UTF-8) when the parameters cannot be used: a layout
// the course does not know.
std::optional<std::string> CommandLineProblem(const std::vector<std::string>& args);

// Parameters (CP852): the layout option sets the platform's keyboard
// layout, one ending in NOTEST skips the hardware test, each other one
// names a directory below the previous one. Sets dataDir, startDir and
// dataDirFull; a directory that cannot be entered leaves ".\". A current
// directory that is gone is RunError 3.
void ParseCommandLine(Tutor& t, const std::vector<std::string>& args);

// What to print instead of starting for "--help" (or "-h") and
// "--version" among the parameters (UTF-8); nothing for a course run.
std::optional<std::string> CommandLineAnswer(const std::vector<std::string>& args);

// Takes "--zvuk=auto|zvonek|tony" and "--hlasitost=N" (0-100) out of the
// parameters (UTF-8); envWish and envVolume (VX_ZVUK, VX_HLASITOST; null
// when unset) count as if given first. Returns the message for a value
// it cannot use.
std::optional<std::string> TakeSoundOptions(std::vector<std::string>& args, platform::sound::SoundOptions& options,
                                            const char* envWish, const char* envVolume);

// The line shown when a symlinked Setup.VX2 lacks lines and is used as
// it is (with the defaults for what is missing).
void ShowSetupLeftIncomplete(platform::Platform& p);
// The lines shown when Setup.VX2 names a text directory or a keyboard file
// outside the data and the current directory, which are not used.
void ShowSetupPlacesRefused(platform::Platform& p, bool textDir, bool keyboard);
// When the hall of fame of the current directory cannot be written here
// (a school directory closed to pupils), one line says so at start-up:
// the screens then show the list as it is, and deleting a typist fails.
void WarnIfHallOfFameNotWritable(platform::Platform& p);

// Allocates lessonLines, or ends the program when the heap is short.
void AllocateLessonBuffer(Tutor& t);

void ShowSplash(Tutor& t);
void ShowVersionScreen(platform::Platform& p);
void ShowRequirementsScreen(platform::Platform& p);

// The whole start-up sequence, up to the main loop.
void StartUp(Tutor& t, const std::vector<std::string>& args);

}  // namespace shell
