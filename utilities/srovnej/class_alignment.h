// srovnej: brings every typist record of one directory to exactly n lessons
// passed, after showing how far each one is and asking the teacher.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_output.h"

namespace srovnej {

inline constexpr int kMaxLesson = 236;
inline constexpr std::string_view kTempFileName = "srovnej.$$$";

// Exit codes besides a run-time error's number.
inline constexpr int kExitDone = 0;          // done, or only the help shown
inline constexpr int kExitBadArguments = 1;  // the help shown for arguments it cannot use
inline constexpr int kExitBusy = 4;          // another run works in the directory

// The help text, CP852, one entry per line.
std::vector<std::string> HelpLines();

// The lesson number argument: a whole decimal number from 0 to kMaxLesson,
// digits only (no sign).
std::optional<int> ParseLessonNumber(std::string_view arg);

// What the survey says of a record of lineCount lines that should have
// expectedLines: "chybejici lekce (2)", "prebyvajici lekce (1)" or
// "pocet lekci v poradku". An open attempt line at the end is not counted.
std::string SurveyVerdict(int lineCount, int expectedLines);

// The lines of the record aligned to expectedLines: blocks beyond cut off,
// missing ones completed with zero results (an open attempt line becomes
// the attempt line of its block).
std::vector<std::string> AlignedLines(std::vector<std::string> lines, int expectedLines);

// The whole run for the arguments after the program name (CP852). The
// question is answered by one key from answers: on a terminal taken as it
// is pressed, without Enter and without echo; no key (end of input) is no. Returns
// the exit code; I/O errors on the records throw platform::RunError. A
// record that is a symlink or read-only is named and left alone.
int Run(const std::vector<std::string>& args, std::FILE* answers, platform::LineOutput& out);

}  // namespace srovnej
