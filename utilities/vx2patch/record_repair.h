// vx2patch: restores the line structure of typist records written in an
// older form, in the current directory and in every stable.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/line_output.h"

namespace vx2patch {

inline constexpr std::string_view kTempFileName = "vx2$$$.$$$";

// The repaired bytes of one record: from the third line on every result
// marker starts a line, a line break whose next line begins with a stray
// "I" goes together with that letter, and the final line end stays only
// after a variation line or after a record's bare header.
std::string RepairRecordBytes(std::string_view bytes);

inline constexpr int kExitDone = 0;
inline constexpr int kExitBadArguments = 1;
inline constexpr int kExitBusy = 4;  // another run works in the directory

// Repairs every record of the current directory, with its progress line;
// records that are symlinks or read-only are named and left alone. False
// (and nothing changed) when another run of a tool works there.
bool TreatDirectory(platform::LineOutput& out);

// The whole run: the working directory, then every stable listed there.
// Returns the exit code; I/O errors throw platform::RunError.
int Run(platform::LineOutput& out);
// The program's command line: it takes no parameters, so any argument
// shows the usage and changes nothing.
int Run(const std::vector<std::string>& args, platform::LineOutput& out);
std::vector<std::string> UsageLines();

}  // namespace vx2patch
