// Directories: the current one, making one, the lock a tool holds on one
// for a run, and the free space of its drive. Paths are DOS paths
// (platform/dos_path.h); Try forms return the DOS error number.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/unique_fd.h"

namespace platform::dos {

// Takes the lock a tool holds on a directory for the whole of a run that
// rewrites files in it, so that a second run of a tool there meets it
// instead of working on the same files: 0 (lock now holds it),
// kLockedElsewhere, or the error of opening the directory. Released when
// lock is closed.
[[nodiscard]] int TryLockDirectory(std::string_view dosPath, UniqueFd& lock);

[[nodiscard]] int TryChDir(std::string_view dosPath);
void ChDir(std::string_view dosPath);
[[nodiscard]] int TryMkDir(std::string_view dosPath);
// The current directory in DOS form: "C:\home\user\class" (CP852; a
// character the code page lacks shows as '?', so this is for showing and
// comparing, not for going back: see SavedDirectory). A current directory
// that no longer exists is RunError 3.
std::string GetDir();
// Free bytes on the drive of the current directory; kUnknownFreeSpace
// when the system cannot tell (which is not a full disk).
inline constexpr int64_t kUnknownFreeSpace = -1;
int64_t DiskFree();

// The current directory as the machine names it, whatever its characters,
// to go back to after entering others. Taking it when the current
// directory cannot be opened is RunError 3.
class SavedDirectory {
 public:
  SavedDirectory();
  [[nodiscard]] int TryReturn() const;
  void Return() const;  // RunError 3 when it is gone

 private:
  UniqueFd fd_;
};

}  // namespace platform::dos
