// Whole files: read in one go under the shared lock, and rewritten through
// a temporary file of our own beside the target, renamed over it under the
// target's lock.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/dos_errors.h"
#include "platform/dir_listing.h"
#include "platform/dos_io.h"
#include "platform/dos_path.h"
#include "platform/dos_whole_file.h"
#include "platform/file_faults.h"
#include "platform/retry.h"
#include "platform/unique_fd.h"

namespace platform::dos {

using namespace internal;

namespace {

// The last component of a DOS path ("vx2$$$.$$$" of ".\DATA\vx2$$$.$$$").
std::string_view BaseName(std::string_view dosPath) {
  const size_t cut = dosPath.find_last_of("\\/:");
  return cut == std::string_view::npos ? dosPath : dosPath.substr(cut + 1);
}

std::string JoinHost(const std::string& dir, std::string_view name) {
  std::string path = dir == "." ? std::string() : dir + (dir == "/" ? "" : "/");
  path += name;
  return path;
}

// A temporary file created exclusively, never through a symlink, and
// locked, under a name no other process is using. It is removed unless
// Keep() is called once it has been renamed into place.
class TempFile {
 public:
  int Create(const std::string& dir, std::string_view tempName) {
    const std::string stem = JoinHost(dir, tempName) + "." + std::to_string(getpid()) + ".";
    for (unsigned n = 1; n < 1000; ++n) {
      const std::string candidate = stem + std::to_string(n);
      fd_.Reset(FileFaultAt(FileStep::kCreateTemp)
                    ? -1
                    : open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
      if (fd_.IsOpen()) {
        path_ = candidate;
        // Nobody can use it meanwhile; the lock tells others it is busy.
        (void)LockWholeFile(fd_.Get(), true, false);
        return 0;
      }
      // Left over from a run of a process with the same number: next name.
      if (errno != EEXIST) return OpenErrorCode(errno, candidate);
    }
    return kAccessDenied;
  }
  ~TempFile() {
    if (!path_.empty()) (void)unlink(path_.c_str());
  }
  int Fd() const { return fd_.Get(); }
  const std::string& Path() const { return path_; }
  void Keep() { path_.clear(); }

 private:
  UniqueFd fd_;
  std::string path_;
};

// The process number of a temporary file's name ("x$$$.$$$.<pid>.<n>"),
// or 0 when the name is not one of ours.
pid_t TempOwner(const std::string& name) {
  const size_t last = name.rfind('.');
  if (last == std::string::npos || last + 1 == name.size()) return 0;
  const size_t middle = name.rfind('.', last - 1);
  if (middle == std::string::npos || middle + 1 == last) return 0;
  if (name.find("$$$") == std::string::npos || name.find("$$$") > middle) return 0;
  const auto digits = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      if (name[i] < '0' || name[i] > '9') return false;
    return to - from <= 9;
  };
  if (!digits(middle + 1, last) || !digits(last + 1, name.size())) return 0;
  return static_cast<pid_t>(std::stol(name.substr(middle + 1, last - middle - 1)));
}

int FsyncDirectory(const std::string& dir) {
  UniqueFd fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.IsOpen() || FileFaultAt(FileStep::kFlushDirectory)) return kWriteError;
  return fsync(fd.Get()) == 0 ? 0 : kWriteError;
}

int ReadOld(int fd, std::string& out, size_t maxBytes) {
  out.clear();
  if (FileFaultAt(FileStep::kReadOld)) return kReadError;
  return ReadBounded(fd, out, maxBytes);
}

// Whether this process may change a file: a file with no write permission
// for anyone is read-only, even for root (DOS's read-only attribute);
// otherwise the permission bits decide (asked of the open file itself,
// through /proc, so no name is followed again).
bool MayWrite(int fd, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return false;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return faccessat(AT_FDCWD, self.c_str(), W_OK, AT_EACCESS) == 0;
}

// Writes bytes into a new temporary file beside the target, with the
// given ownership and mode, flushed to disk.
int WriteTemp(TempFile& temp, const std::string& dir, std::string_view tempName, std::string_view bytes,
              const struct stat* like) {
  if (const int code = temp.Create(dir, tempName)) return code;
  if (FileFaultAt(FileStep::kWriteTemp) || WriteAll(temp.Fd(), bytes.data(), bytes.size()) != 0) return kWriteError;
  if (like != nullptr) {
    // As far as the process may: root keeps the owner, a member of the
    // group keeps the group; otherwise the file becomes the runner's.
    if (fchown(temp.Fd(), like->st_uid, like->st_gid) != 0)
      (void)fchown(temp.Fd(), static_cast<uid_t>(-1), like->st_gid);
    if (FileFaultAt(FileStep::kSetMode) || fchmod(temp.Fd(), like->st_mode & 07777) != 0) return kAccessDenied;
  } else if (FileFaultAt(FileStep::kSetMode) || fchmod(temp.Fd(), NewFileMode(dir)) != 0) {
    return kAccessDenied;
  }
  if (FileFaultAt(FileStep::kFlushTemp) || fsync(temp.Fd()) != 0) return kWriteError;
  return 0;
}

int RenameIntoPlace(TempFile& temp, const std::string& targetHost, bool mayReplace) {
  // Once it has the name it is the file itself, which readers must be
  // able to open at once.
  UnlockWholeFile(temp.Fd());
  if (FileFaultAt(FileStep::kRename)) return OpenErrorCode(errno, targetHost);
  ForgetListings();
  const int rc = mayReplace ? rename(temp.Path().c_str(), targetHost.c_str())
                            : renameat2(AT_FDCWD, temp.Path().c_str(), AT_FDCWD, targetHost.c_str(),
                                        RENAME_NOREPLACE);
  if (rc != 0) return errno == EEXIST ? kFileExists : OpenErrorCode(errno, targetHost);
  temp.Keep();
  return FsyncDirectory(HostDirName(targetHost));
}

// The whole read-change-replace under the target's exclusive lock.
// A missing target is created only when createMissing. An old file of
// more than maxOld bytes is kFileTooLarge, unless change does not look at
// it (replacing): then it is not read and counts as different.
int ReplaceLocked(std::string_view dosPath, std::string_view tempName, const ContentChange& change,
                  size_t maxOld, bool waitForLock, bool createMissing, bool* changed) {
  if (changed != nullptr) *changed = false;
  const std::string host = HostPath(dosPath);
  if (host.empty()) return kPathNotFound;
  const std::string dir = HostDirName(host);
  const std::string temp(BaseName(tempName));

  struct stat st;
  if (lstat(host.c_str(), &st) != 0) {
    if (errno != ENOENT) return OpenErrorCode(errno, host);
    if (!createMissing) return OpenErrorCode(errno, host);
    TempFile file;
    const std::string bytes = change(std::string());
    if (const int code = WriteTemp(file, dir, temp, bytes, nullptr)) return code;
    const int code = RenameIntoPlace(file, host, false);
    if (code == 0 && changed != nullptr) *changed = true;
    return code;
  }
  if (S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode)) return kAccessDenied;
  if (FileFaultAt(FileStep::kOpenOld)) return OpenErrorCode(errno, host);

  // The exclusive lock needs the file open for writing. A file this process
  // may not write is read under a shared lock: left alone when its bytes
  // stay, refused below when they would change.
  int fd = -1;
  int opened = OpenLockedWaiting(host, O_RDWR | O_NOFOLLOW, true, waitForLock, fd);
  if (opened == kAccessDenied) opened = OpenLockedWaiting(host, O_RDONLY | O_NOFOLLOW, false, waitForLock, fd);
  if (opened != 0) return opened;
  const UniqueFd target(fd);
  if (fstat(target.Get(), &st) != 0) return kReadError;
  std::string old;
  const int read = ReadOld(target.Get(), old, maxOld);
  // Only a replace creates a missing file, and its change ignores the old bytes.
  const bool replacing = createMissing;
  if (read != 0 && !(read == kFileTooLarge && replacing)) return read;
  const std::string bytes = change(old);
  if (read == 0 && bytes == old) return 0;
  if (!MayWrite(target.Get(), st)) return kAccessDenied;

  TempFile file;
  if (const int code = WriteTemp(file, dir, temp, bytes, &st)) return code;
  // Still holding the old file's lock: nobody writes into it meanwhile, and
  // whoever opens the name next finds the new file.
  const int code = RenameIntoPlace(file, host, true);
  if (code == 0 && changed != nullptr) *changed = true;
  return code;
}

}  // namespace

int TryReplaceFileContent(std::string_view dosPath, std::string_view tempName, std::string_view bytes) {
  const ContentChange same = [bytes](const std::string&) { return std::string(bytes); };
  // Created by another process between the look and the rename: replace that one.
  constexpr int kTries = 4;
  return RetryAtOnce(
      kTries,
      // An old file larger than the new bytes cannot be the same: not read.
      [&] { return ReplaceLocked(dosPath, tempName, same, bytes.size(), false, true, nullptr); },
      [](int code) { return code == kFileExists; });
}

void ReplaceFileContent(std::string_view dosPath, std::string_view tempName, std::string_view bytes) {
  Check(TryReplaceFileContent(dosPath, tempName, bytes), "Replace", dosPath);
}

int TryChangeFileContent(std::string_view dosPath, std::string_view tempName, size_t maxBytes,
                         const ContentChange& change, bool waitForLock, bool* changed) {
  return ReplaceLocked(dosPath, tempName, change, maxBytes, waitForLock, false, changed);
}

int RemoveStaleTemporaries(std::string_view dosDir) {
  std::string host = HostPath(dosDir);
  if (host.empty()) host = ".";
  UniqueFd dirFd(open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dirFd.IsOpen()) return 0;
  std::vector<std::string> stale;
  WithListing(host, [&stale](const DirListing& listing) { stale = StaleTemporaries(listing); });
  return RemoveTemporaries(dirFd.Get(), stale);
}

namespace internal {

std::vector<std::string> StaleTemporaries(const DirListing& listing) {
  std::vector<std::string> stale;
  for (const std::string& name : listing.names) {
    const pid_t pid = TempOwner(name);
    if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    stale.push_back(name);
  }
  return stale;
}

int RemoveTemporaries(int dirFd, const std::vector<std::string>& names) {
  if (!names.empty()) ForgetListings();
  int removed = 0;
  for (const std::string& name : names) {
    UniqueFd file(openat(dirFd, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!file.IsOpen() || fstat(file.Get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    // Held by a process elsewhere (the same number on another machine).
    if (LockWholeFile(file.Get(), true, false) != 0) continue;
    struct stat named;
    if (fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_ino != st.st_ino ||
        named.st_dev != st.st_dev)
      continue;
    if (unlinkat(dirFd, name.c_str(), 0) == 0) ++removed;
  }
  return removed;
}

}  // namespace internal

int TryCreateFileContent(std::string_view dosPath, std::string_view tempName, std::string_view bytes) {
  const std::string host = HostPath(dosPath);
  if (host.empty()) return kPathNotFound;
  struct stat st;
  if (lstat(host.c_str(), &st) == 0) return kFileExists;
  TempFile file;
  if (const int code = WriteTemp(file, HostDirName(host), BaseName(tempName), bytes, nullptr)) return code;
  return RenameIntoPlace(file, host, false);
}

int TryReadWholeFile(std::string_view dosPath, std::string& out, size_t maxBytes) {
  int opened;
  if (const int code = OpenLocked(HostPath(dosPath), O_RDONLY, false, opened)) return code;
  const UniqueFd fd(opened);
  std::string content;
  if (const int code = ReadBounded(fd.Get(), content, maxBytes)) return code;
  out = std::move(content);
  return 0;
}

std::string ReadWholeFile(std::string_view dosPath, size_t maxBytes) {
  std::string content;
  Check(TryReadWholeFile(dosPath, content, maxBytes), "Reset", dosPath);
  return content;
}

}  // namespace platform::dos
