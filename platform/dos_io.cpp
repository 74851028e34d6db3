// The helpers every DOS file operation shares: share-mode locks, error
// numbers, bounded reads and writes, letter case of names, and the
// run-time error a failed file operation reports.
#include "platform/dos_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/errors.h"
#include "platform/retry.h"
#include "platform/unique_fd.h"
#include "platform/wall_clock.h"

namespace platform::dos {
namespace internal {

char32_t FoldUnicode(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;
  // Latin Extended-A: upper and lower case alternate, the upper first,
  // except in the two runs that start on an odd code.
  if (c >= 0x100 && c <= 0x137) return (c & 1) ? c : c + 1;
  if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return (c & 1) ? c : c + 1;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
  return c;
}

unsigned char FoldCp852(unsigned char c) {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const int folded = UnicodeToCp852(FoldUnicode(Cp852ToUnicode(static_cast<uint8_t>(i))));
      t[i] = static_cast<unsigned char>(folded < 0 ? i : folded);
    }
    return t;
  }();
  return table[c];
}

namespace {

bool IsDirectory(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsLink(const std::string& hostPath) {
  struct stat st;
  return lstat(hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool Writes(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0; }

}  // namespace

std::string HostDirName(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

mode_t NewFileMode(const std::string& hostDir) {
  const mode_t mask = umask(0);
  umask(mask);
  mode_t mode = 0666 & ~mask;
  struct stat st;
  if (stat(hostDir.c_str(), &st) == 0 && (st.st_mode & S_IWGRP) != 0) {
    mode |= 0660;
    if ((st.st_mode & S_IXOTH) == 0) mode &= ~static_cast<mode_t>(0007);
  }
  return mode;
}

int OpenErrorCode(int err, const std::string& hostPath) {
  switch (err) {
    case ENOENT:
      return IsDirectory(HostDirName(hostPath)) ? kFileNotFound : kPathNotFound;
    case ELOOP:
      // O_NOFOLLOW met a symlink at the name itself: refused, not missing.
      return IsLink(hostPath) ? kAccessDenied : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
      return kWriteError;
    case EIO:
      return kReadError;
    default:  // EACCES, EPERM, EISDIR, EROFS, EEXIST, EBUSY, ...
      return kAccessDenied;
  }
}

namespace {

// What one try to open and lock a file made of its name.
enum class Opening { kDone, kHeld, kReplaced };
struct OpenTry {
  Opening outcome;
  int code;  // the answer once kDone; kLockedElsewhere otherwise
};

OpenTry OpenLockedOnce(const std::string& hostPath, int flags, int openFlags, bool exclusive, bool wait, int& fd) {
  UniqueFd f(open(hostPath.c_str(), openFlags, 0666));
  if (!f.IsOpen()) return {Opening::kDone, OpenErrorCode(errno, hostPath)};
  struct stat opened;
  if (fstat(f.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return {Opening::kDone, kAccessDenied};
  const int fileFlags = fcntl(f.Get(), F_GETFL);
  if (fileFlags < 0 || fcntl(f.Get(), F_SETFL, fileFlags & ~O_NONBLOCK) != 0) return {Opening::kDone, kAccessDenied};
  if (LockHeldElsewhere(LockWholeFile(f.Get(), exclusive, wait))) return {Opening::kHeld, kLockedElsewhere};
  // (A file system without locks leaves the file unguarded but usable.)
  struct stat named;
  if (lstat(hostPath.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
    fd = f.Release();
    return {Opening::kDone, 0};
  }
  // Followed a symlink for reading: the name is not the file's, which is
  // fine when the link is the teacher's, not a classmate's.
  if (S_ISLNK(named.st_mode) && named.st_uid != 0 && named.st_uid != geteuid()) return {Opening::kDone, kAccessDenied};
  if (!Writes(flags) && S_ISLNK(named.st_mode) && stat(hostPath.c_str(), &named) == 0 &&
      named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
    fd = f.Release();
    return {Opening::kDone, 0};
  }
  return {Opening::kReplaced, kLockedElsewhere};
}

}  // namespace

int OpenLockedWaiting(const std::string& hostPath, int flags, bool exclusive, bool wait, int& fd) {
  fd = -1;
  // Writing never follows a symlink (it would reach a file outside the
  // directory); O_NONBLOCK keeps a FIFO from blocking the open, and is
  // dropped again once the file is known to be a regular one.
  const int openFlags = flags | O_CLOEXEC | O_NONBLOCK | (Writes(flags) ? O_NOFOLLOW : 0);
  // The name may be replaced (renamed over) between the open and the lock;
  // then the lock guards an orphaned file, so open the new one again, at
  // once. A reader may have met a replace in progress, which holds the old
  // file for the few milliseconds until the new one takes its name: it
  // looks again a little later. A writer meets a collision.
  constexpr int kReaderRetries = 25;
  constexpr int kReaderPauseMs = 4;
  int readerRetries = 0;
  OpenTry last{};
  return Retry(
             RetryPlan{wait ? kTryUntilDone : 8 + kReaderRetries, kReaderPauseMs},
             [&] { return last = OpenLockedOnce(hostPath, flags, openFlags, exclusive, wait, fd); },
             [&](const OpenTry& t) {
               return t.outcome == Opening::kReplaced ||
                      (t.outcome == Opening::kHeld && !exclusive && ++readerRetries <= kReaderRetries);
             },
             [&](int ms) {
               if (last.outcome == Opening::kHeld) SleepMs(ms);
             })
      .code;
}

int LockWholeFile(int fd, bool exclusive, bool wait) {
  struct flock lock {};
  lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
  lock.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file, however long
  int rc;
  do rc = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

void UnlockWholeFile(int fd) {
  struct flock lock {};
  lock.l_type = F_UNLCK;
  lock.l_whence = SEEK_SET;
  (void)fcntl(fd, F_OFD_SETLK, &lock);
}

bool NoOtherLock(int fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_GETLK, &lock) != 0 || lock.l_type == F_UNLCK;
}

int OpenLocked(const std::string& hostPath, int flags, bool exclusive, int& fd) {
  return OpenLockedWaiting(hostPath, flags, exclusive, false, fd);
}

int WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return ENOSPC;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return 0;
}

int ReadBounded(int fd, std::string& out, size_t maxBytes) {
  out.clear();
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_size > 0) {
    if (static_cast<uint64_t>(st.st_size) > maxBytes) return kFileTooLarge;
    out.reserve(static_cast<size_t>(st.st_size));
  }
  char chunk[1 << 16];
  for (;;) {
    const ssize_t n = pread(fd, chunk, sizeof chunk, static_cast<off_t>(out.size()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return kReadError;
    if (n == 0) return 0;
    // A file that grows while it is read is held to the same bound.
    if (static_cast<size_t>(n) > maxBytes - out.size()) {
      out.clear();
      out.shrink_to_fit();
      return kFileTooLarge;
    }
    out.append(chunk, static_cast<size_t>(n));
  }
}

void Fail(int code, std::string_view operation, std::string_view dosPath) {
  throw FileError(code, operation, dosPath);
}

void Check(int code, std::string_view operation, std::string_view dosPath) {
  if (code != 0) Fail(code, operation, dosPath);
}

}  // namespace internal

using namespace internal;

RunError FileError(int code, std::string_view operation, std::string_view dosPath) {
  std::string what(operation);
  what += ' ';
  what += dosPath;
  if (code == kFileTooLarge) what += ": larger than its format holds";
  return RunError(code == kLockedElsewhere ? kAccessDenied : code, what);
}

}  // namespace platform::dos
