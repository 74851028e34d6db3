// tutor --nova-trida ADRESÁŘ [SKUPINA]: a class directory made ready from
// the installed course, in one command, for a teacher.
//
// The default course "Cviceni.VX2" and the keyboard definition
// "standardní" are copied in, "Setup.VX2" is written with its defaults by
// the configuration code as tutor's first start would write it, and the
// index "Cvic_idx.VX2" is built (which also proves the course readable).
// The directory (made when missing, its parent must exist) gets mode 2770
// and the files 0660: the class group may create records, new files take
// its group, and nobody outside the group reads them. With SKUPINA, the
// directory and the new files belong to that group. Nothing is ever
// overwritten: when any of the four files is there (in any letter case),
// nothing is written at all. A directory that is a link, belongs to
// another user or may be written by anybody is refused: its files could
// be swapped under the set-up.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace shell {

inline constexpr const char* kClassSetupSwitch = "--nova-trida";

inline constexpr int kSetupDone = 0;
inline constexpr int kSetupBadArguments = 1;
inline constexpr int kSetupRefused = 2;  // a file is there already, or the directory is unsafe
inline constexpr int kSetupFailed = 3;   // a step failed; what it made is removed

// The directory holding the installed "Cviceni.VX2" and "standardní": the
// share folder beside the program's bin folder (shareFromBin relative to
// the program's own directory; the build tree holds a copy at the same
// place). Empty when it does not hold them.
std::string InstalledCourseDir(const std::string& shareFromBin);

// When args (UTF-8, as given) begin with the switch: runs the set-up with
// the course from courseDir, reporting on out and err, and returns the
// exit code. Otherwise nothing.
std::optional<int> RunClassSetup(const std::vector<std::string>& args, const std::string& courseDir,
                                 std::FILE* out, std::FILE* err);

}  // namespace shell
