// DOS paths on the Linux file system, and the operations on whole files
// and directories: erase, rename, replace, current directory, free space.
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "platform/cp852.h"
#include "platform/dos_io.h"
#include "platform/errors.h"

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

int OpenLockedWaiting(const std::string& hostPath, int flags, bool exclusive, bool wait, int& fd) {
  fd = -1;
  // Writing never follows a symlink (it would reach a file outside the
  // directory); O_NONBLOCK keeps a FIFO from blocking the open, and is
  // dropped again once the file is known to be a regular one.
  const int openFlags = flags | O_CLOEXEC | O_NONBLOCK | (Writes(flags) ? O_NOFOLLOW : 0);
  // The name may be replaced (renamed over) between the open and the lock;
  // then the lock guards an orphaned file, so open the new one again.
  constexpr int kReaderRetries = 25;
  constexpr long kReaderRetryNs = 4'000'000;
  int readerRetries = 0;
  for (int attempt = 0; attempt < 8 + kReaderRetries || wait; ++attempt) {
    UniqueFd f(open(hostPath.c_str(), openFlags, 0666));
    if (!f.IsOpen()) return OpenErrorCode(errno, hostPath);
    struct stat opened;
    if (fstat(f.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) return kAccessDenied;
    const int fileFlags = fcntl(f.Get(), F_GETFL);
    if (fileFlags < 0 || fcntl(f.Get(), F_SETFL, fileFlags & ~O_NONBLOCK) != 0) return kAccessDenied;
    if (LockHeldElsewhere(LockWholeFile(f.Get(), exclusive, wait))) {
      // A reader may have met a replace in progress, which holds the old
      // file for the few milliseconds until the new one takes its name:
      // it looks again a little later. A writer meets a collision.
      if (exclusive || ++readerRetries > kReaderRetries) return kLockedElsewhere;
      const timespec pause{0, kReaderRetryNs};
      nanosleep(&pause, nullptr);
      continue;
    }
    // (A file system without locks leaves the file unguarded but usable.)
    struct stat named;
    if (lstat(hostPath.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      fd = f.Release();
      return 0;
    }
    // Followed a symlink for reading: the name is not the file's, which is
    // fine when the link is the teacher's, not a classmate's.
    if (S_ISLNK(named.st_mode) && named.st_uid != 0 && named.st_uid != geteuid()) return kAccessDenied;
    if (!Writes(flags) && S_ISLNK(named.st_mode) && stat(hostPath.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
      fd = f.Release();
      return 0;
    }
  }
  return kLockedElsewhere;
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

int OpenLockedEmptied(const std::string& hostPath, int flags, int& fd) {
  struct stat st;
  const bool missing = lstat(hostPath.c_str(), &st) != 0 && errno == ENOENT;
  int opened = -1;
  if (const int code = OpenLocked(hostPath, flags | O_CREAT, true, opened)) return code;
  if (missing) ForgetListings();
  UniqueFd file(opened);
  // A file this open made takes the rights of the directory's class.
  if (missing && fstat(file.Get(), &st) == 0 && st.st_uid == geteuid() && st.st_size == 0)
    (void)fchmod(file.Get(), NewFileMode(HostDirName(hostPath)));
  // An empty file is left alone: truncating it anyway makes ext4 flush on close.
  if (fstat(file.Get(), &st) == 0 && st.st_size > 0 && ftruncate(file.Get(), 0) != 0)
    return errno == EIO ? kWriteError : kAccessDenied;
  fd = file.Release();
  return 0;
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

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view dosPath) {
  return dosPath.size() >= 2 && dosPath[1] == ':' &&
         ((dosPath[0] >= 'A' && dosPath[0] <= 'Z') || (dosPath[0] >= 'a' && dosPath[0] <= 'z'));
}

// Unicode characters of a UTF-8 name, letter case folded; bytes that are
// not valid UTF-8 stand for themselves (above the Unicode range).
std::u32string FoldedName(std::string_view utf8) {
  std::u32string out;
  size_t pos = 0;
  while (pos < utf8.size()) {
    const size_t start = pos;
    char32_t c = DecodeUtf8(utf8, pos);
    if (c == 0xFFFD || c == 0xFFFFFFFF) {
      pos = start + 1;
      c = 0x110000 + static_cast<unsigned char>(utf8[start]);
    }
    out += FoldUnicode(c);
  }
  return out;
}

// One listing of a directory: every name by its folded form. It stands
// for the directory as long as the directory's modification time is the
// one seen when it was listed, so a lookup of a missing or differently
// cased name costs a stat, not a scan.
struct DirListing {
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  std::map<std::u32string, std::string> byFolded;  // the first spelling in byte order
};

// A listing made within this time of the directory's last change is not
// trusted later: a coarse clock may give the next change the same time.
constexpr int64_t kTrustAfterNs = 100'000'000;

struct ListingCache {
  std::mutex lock;
  std::vector<DirListing> listings;  // the few directories a program works in
};
ListingCache& Listings() {
  static ListingCache cache;
  return cache;
}

int64_t Ns(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The entry of directory dir whose name equals name but for letter case
// (the exact name when it exists). Empty when there is none.
std::string MatchEntry(const std::string& dir, const std::string& name) {
  const std::string exact = (dir == "/" ? "/" : dir + "/") + name;
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) return name;
  if (errno != ENOENT) return {};
  struct stat ds;
  if (stat(dir.c_str(), &ds) != 0 || !S_ISDIR(ds.st_mode)) return {};
  const std::u32string wanted = FoldedName(name);
  ListingCache& cache = Listings();
  std::lock_guard<std::mutex> hold(cache.lock);
  auto it = std::find_if(cache.listings.begin(), cache.listings.end(),
                         [&](const DirListing& l) { return l.dev == ds.st_dev && l.ino == ds.st_ino; });
  if (it == cache.listings.end() || Ns(it->mtime) != Ns(ds.st_mtim)) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return {};
    DirListing fresh;
    fresh.dev = ds.st_dev, fresh.ino = ds.st_ino, fresh.mtime = ds.st_mtim;
    while (const dirent* e = readdir(d)) {
      const std::string_view entry = e->d_name;
      if (entry == "." || entry == "..") continue;
      // Of several spellings, the first in byte order, so the choice is stable.
      auto [at, added] = fresh.byFolded.try_emplace(FoldedName(entry), entry);
      if (!added && entry < at->second) at->second = entry;
    }
    closedir(d);
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (Ns(now) - Ns(ds.st_mtim) < kTrustAfterNs) fresh.mtime = timespec{-1, 0};  // list again next time
    if (it == cache.listings.end()) {
      if (cache.listings.size() >= 16) cache.listings.erase(cache.listings.begin());
      cache.listings.push_back(std::move(fresh));
      it = cache.listings.end() - 1;
    } else {
      *it = std::move(fresh);
    }
  }
  const auto found = it->byFolded.find(wanted);
  return found == it->byFolded.end() ? std::string() : found->second;
}

void AppendComponent(std::string& host, std::string_view name) {
  if (!host.empty() && host.back() != '/') host += '/';
  host += name;
}

// The directory part (with its separator or drive) and the last component.
std::pair<std::string_view, std::string_view> SplitLast(std::string_view dosPath) {
  size_t cut = 0;
  for (size_t i = 0; i < dosPath.size(); ++i)
    if (IsSeparator(dosPath[i])) cut = i + 1;
  if (cut == 0 && HasDrive(dosPath)) cut = 2;
  return {dosPath.substr(0, cut), dosPath.substr(cut)};
}

std::string HostDirOf(std::string_view dosPath) {
  const std::string_view dir = SplitLast(dosPath).first;
  if (dir.empty()) return ".";
  std::string host = HostPath(dir);
  return host.empty() ? "." : host;
}

// A file that another program holds open cannot be erased or renamed, as
// under DOS file sharing. Returns 0 with lock holding the exclusive lock
// (not open when the file cannot be opened to check), or kLockedElsewhere.
int LockForRemoval(const std::string& hostPath, UniqueFd& lock) {
  struct stat st;
  if (lstat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // An exclusive lock needs the file open for writing; a file this process
  // may not write is held with a shared lock, and any other lock on it
  // still shows.
  lock.Reset(open(hostPath.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  const bool writable = lock.IsOpen();
  if (!writable) lock.Reset(open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
  if (!lock.IsOpen()) return 0;
  if (LockHeldElsewhere(LockWholeFile(lock.Get(), writable, false)) || (!writable && !NoOtherLock(lock.Get()))) {
    lock.Reset();
    return kLockedElsewhere;
  }
  return 0;
}

}  // namespace

namespace internal {

void ForgetListings() {
  ListingCache& cache = Listings();
  std::lock_guard<std::mutex> hold(cache.lock);
  cache.listings.clear();
}

}  // namespace internal

std::string HostPath(std::string_view dosPath) {
  std::string_view rest = dosPath;
  if (HasDrive(rest)) rest.remove_prefix(2);
  std::string host;
  if (!rest.empty() && IsSeparator(rest.front())) host = "/";
  bool dirExists = true;  // whether the directory built so far exists
  bool any = !host.empty();
  while (!rest.empty()) {
    size_t len = 0;
    while (len < rest.size() && !IsSeparator(rest[len])) ++len;
    const std::string_view component = rest.substr(0, len);
    rest.remove_prefix(std::min(rest.size(), len + 1));
    if (component.empty()) continue;
    any = true;
    if (component == ".") continue;
    if (component == "..") {
      AppendComponent(host, "..");
      continue;
    }
    std::string name = ToUtf8(component);
    if (dirExists) {
      std::string found = MatchEntry(host.empty() ? "." : host, name);
      if (found.empty())
        dirExists = false;
      else
        name = std::move(found);
    }
    AppendComponent(host, name);
  }
  if (host.empty() && any) host = ".";
  return host;
}

bool FileExists(std::string_view dosPath) {
  struct stat st;
  const std::string host = HostPath(dosPath);
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsSymlink(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  return !host.empty() && IsLink(host);
}

bool IsReadOnly(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  struct stat st;
  if (host.empty() || stat(host.c_str(), &st) != 0) return false;
  return (st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, host.c_str(), W_OK, AT_EACCESS) != 0;
}

namespace {

// Where a host path really is; for a path whose end does not exist yet,
// its longest existing beginning with the rest appended.
std::string RealPlace(std::string host) {
  std::string rest;
  for (;;) {
    if (char* real = realpath(host.empty() ? "." : host.c_str(), nullptr)) {
      std::string place(real);
      std::free(real);
      if (rest.empty()) return place;
      return place == "/" ? place + rest : place + "/" + rest;
    }
    if (errno != ENOENT || host.empty()) return {};
    const size_t slash = host.rfind('/');
    const std::string last = slash == std::string::npos ? host : host.substr(slash + 1);
    if (last == ".." || last == ".") return {};  // cannot be judged without what it leaves
    rest = rest.empty() ? last : last + "/" + rest;
    if (slash == std::string::npos)
      host.clear();
    else
      host.erase(slash == 0 ? 1 : slash);
  }
}

}  // namespace

bool LiesWithin(std::string_view dosPath, std::string_view dosDir) {
  const std::string dir = RealPlace(HostPath(dosDir));
  const std::string place = RealPlace(HostPath(dosPath));
  if (dir.empty() || place.empty()) return false;
  if (place == dir) return true;
  return place.size() > dir.size() && place.compare(0, dir.size(), dir) == 0 &&
         (dir == "/" || place[dir.size()] == '/');
}

bool MayCreateFilesBeside(std::string_view dosPath) {
  return faccessat(AT_FDCWD, HostDirOf(dosPath).c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool CanCreateFile(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  const int fd = ::open(host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno == EEXIST) return ::access(".", W_OK | X_OK) == 0;
    return false;
  }
  const int unlinked = ::unlink(host.c_str()) == 0 || errno == ENOENT ? 0 : errno;
  ::close(fd);
  if (unlinked != 0) throw RunError(5, "Erase " + std::string(dosPath));
  return true;
}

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

bool DirectoryExists(std::string_view dosPath) {
  struct stat st;
  const std::string host = HostPath(dosPath);
  return !host.empty() && stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int TryErase(std::string_view dosPath) {
  const std::string host = HostPath(dosPath);
  struct stat st;
  if (lstat(host.c_str(), &st) != 0) return OpenErrorCode(errno, host);
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  UniqueFd lock;
  if (const int code = LockForRemoval(host, lock)) return code;
  if (unlink(host.c_str()) == 0) {
    internal::ForgetListings();
    return 0;
  }
  return OpenErrorCode(errno, host);
}

void Erase(std::string_view dosPath) { Check(TryErase(dosPath), "Erase", dosPath); }

int TryRename(std::string_view from, std::string_view to) {
  const std::string fromHost = HostPath(from);
  std::string toHost = HostPath(to);
  struct stat src;
  if (lstat(fromHost.c_str(), &src) != 0) return OpenErrorCode(errno, fromHost);
  struct stat dst;
  if (lstat(toHost.c_str(), &dst) == 0) {
    if (dst.st_dev != src.st_dev || dst.st_ino != src.st_ino) return kAccessDenied;
    // The same file under another letter case: take the name as written.
    toHost = HostDirOf(to);
    AppendComponent(toHost, ToUtf8(SplitLast(to).second));
    if (toHost == fromHost) return 0;
  } else if (errno != ENOENT) {
    return OpenErrorCode(errno, toHost);
  }
  UniqueFd lock;
  if (const int code = LockForRemoval(fromHost, lock)) return code;
  internal::ForgetListings();
  int rc = renameat2(AT_FDCWD, fromHost.c_str(), AT_FDCWD, toHost.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system that cannot refuse to replace; the check above stands.
    rc = rename(fromHost.c_str(), toHost.c_str());
  }
  if (rc == 0) return 0;
  if (errno == EXDEV) return kNotSameDevice;
  return OpenErrorCode(errno, toHost);
}

void Rename(std::string_view from, std::string_view to) {
  std::string what(from);
  what += " -> ";
  what += to;
  Check(TryRename(from, to), "Rename", what);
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
