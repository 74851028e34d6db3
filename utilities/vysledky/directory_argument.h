// The one argument both forms of vysledky take: the class directory.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos_directory.h"

namespace vysledky {

// "[adresář]" or -h/--help. Help asked for: printed on out, kExitDone.
// Anything else unusable: the help on err, kExitBadArguments; a directory
// that cannot be entered: a message on err, kExitBadArguments. Otherwise
// std::nullopt, start holds the directory to go back to and the current
// directory is the one named (if any).
std::optional<int> EnterDirectoryArgument(const std::vector<std::string>& args, void (*help)(std::FILE*),
                                          std::FILE* out, std::FILE* err,
                                          std::optional<platform::dos::SavedDirectory>& start);

}  // namespace vysledky
