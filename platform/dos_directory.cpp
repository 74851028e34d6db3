// Directories: the current one, making one, the lock a tool holds on one
// for a run, and the free space of its drive.
#include "platform/dos_directory.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/dir_listing.h"
#include "platform/dos_io.h"
#include "platform/dos_path.h"

namespace platform::dos {

using namespace internal;

int TryLockDirectory(std::string_view dosPath, UniqueFd& lock) {
  const std::string host = HostPath(dosPath);
  if (host.empty()) return kPathNotFound;
  UniqueFd dir(open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsOpen()) return errno == ENOENT ? kPathNotFound : OpenErrorCode(errno, host);
  // A directory cannot be opened for writing, so it cannot take an
  // exclusive fcntl lock: this one run-at-a-time guard stays a flock.
  if (flock(dir.Get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return kLockedElsewhere;
  lock = std::move(dir);
  return 0;
}

int TryChDir(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  if (host.empty()) return kPathNotFound;
  if (chdir(host.c_str()) == 0) return 0;
  return errno == ENOENT ? kPathNotFound : OpenErrorCode(errno, host);
}

void ChDir(std::string_view dosPath) { Check(TryChDir(dosPath), "ChDir", dosPath); }

int TryMkDir(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  if (host.empty()) return kPathNotFound;
  internal::ForgetListings();
  if (mkdir(host.c_str(), 0777) == 0) return 0;
  if (errno == ENOENT) return kPathNotFound;
  if (errno == ENOSPC) return kAccessDenied;
  return OpenErrorCode(errno, host);
}

std::string GetDir() {
  std::vector<char> buf(PATH_MAX);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    // A directory deleted under us has no name: never pretend the root.
    if (errno != ERANGE) Fail(kPathNotFound, "GetDir", ".");
    buf.resize(buf.size() * 2);
  }
  std::string dos = "C:";
  dos += Cp(buf.data());
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

int64_t DiskFree() {
  struct statvfs vfs;
  if (statvfs(".", &vfs) != 0) return kUnknownFreeSpace;
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

SavedDirectory::SavedDirectory() : fd_(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {
  if (!fd_.IsOpen()) Fail(kPathNotFound, "GetDir", ".");
}

int SavedDirectory::TryReturn() const { return fchdir(fd_.Get()) == 0 ? 0 : kPathNotFound; }

void SavedDirectory::Return() const { Check(TryReturn(), "ChDir", "(start directory)"); }

}  // namespace platform::dos
