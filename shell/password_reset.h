// tutor --zrus-heslo ADRESÁŘ PÍSMENO: the teacher empties the password of
// one typist of a class, so that a pupil who forgot it logs in with Enter
// and chooses a new one. Everything else of the record stays byte for
// byte; a record a pupil's tutor holds, a link or a missing record is
// refused with a message and nothing changes.
#pragma once
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace shell {

inline constexpr const char* kPasswordResetSwitch = "--zrus-heslo";

inline constexpr int kResetDone = 0;
inline constexpr int kResetBadArguments = 1;
inline constexpr int kResetRefused = 2;

// When args (UTF-8, as given) begin with the switch: resets and reports on
// out and err, and returns the exit code. Otherwise nothing.
std::optional<int> RunPasswordReset(const std::vector<std::string>& args, std::FILE* out, std::FILE* err);

}  // namespace shell
