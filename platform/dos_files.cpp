// DOS paths on the Linux file system, and the operations on whole files
// and directories: erase, rename, replace, current directory, free space.
#include "platform/dos_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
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

std::string DirName(const std::string& hostPath) {
  const size_t slash = hostPath.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return hostPath.substr(0, slash);
}

bool IsDirectory(const std::string& hostPath) {
  struct stat st;
  return stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int OpenErrorCode(int err, const std::string& hostPath) {
  switch (err) {
    case ENOENT:
      return IsDirectory(DirName(hostPath)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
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

int OpenLocked(const std::string& hostPath, int flags, bool exclusive, int& fd) {
  fd = -1;
  // The name may be replaced (renamed over) between the open and the lock;
  // then the lock guards an orphaned file, so open the new one again.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int f = open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
    if (f < 0) return OpenErrorCode(errno, hostPath);
    struct stat opened;
    if (fstat(f, &opened) != 0 || S_ISDIR(opened.st_mode)) {
      close(f);
      return kAccessDenied;
    }
    if (flock(f, (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      close(f);
      return kAccessDenied;
    }
    // (A file system without locks leaves the file unguarded but usable.)
    struct stat named;
    if (stat(hostPath.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
      fd = f;
      return 0;
    }
    close(f);
  }
  return kAccessDenied;
}

int OpenLockedEmptied(const std::string& hostPath, int flags, int& fd) {
  if (const int code = OpenLocked(hostPath, flags | O_CREAT, true, fd)) return code;
  struct stat st;
  // An empty file is left alone: truncating it anyway makes ext4 flush on close.
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && ftruncate(fd, 0) != 0) {
    const int err = errno;
    close(fd);
    fd = -1;
    return err == EIO ? kWriteError : kAccessDenied;
  }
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

void Fail(int code, std::string_view operation, std::string_view dosPath) {
  std::string what(operation);
  what += ' ';
  what += dosPath;
  throw RunError(code, what);
}

void Check(int code, std::string_view operation, std::string_view dosPath) {
  if (code != 0) Fail(code, operation, dosPath);
}

}  // namespace internal

using namespace internal;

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

// The entry of directory dir whose name equals name but for letter case
// (the exact name when it exists). Empty when there is none.
std::string MatchEntry(const std::string& dir, const std::string& name) {
  const std::string exact = (dir == "/" ? "/" : dir + "/") + name;
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) return name;
  if (errno != ENOENT) return {};
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return {};
  const std::u32string wanted = FoldedName(name);
  std::string best;
  while (const dirent* e = readdir(d)) {
    const std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    // Of several spellings, the first in byte order, so the choice is stable.
    if (FoldedName(entry) == wanted && (best.empty() || entry < best)) best = entry;
  }
  closedir(d);
  return best;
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
// under DOS file sharing. Returns the descriptor that holds the exclusive
// lock (or -1 when the file cannot be opened to check), or -2 when held.
int LockForRemoval(const std::string& hostPath) {
  struct stat st;
  if (stat(hostPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    close(fd);
    return -2;
  }
  return fd;
}

void CloseIfOpen(int fd) {
  if (fd >= 0) close(fd);
}

int FsyncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return kWriteError;
  const int rc = fsync(fd);
  close(fd);
  return rc == 0 ? 0 : kWriteError;
}

// Copies the content of descriptor from into a new file path (flushed).
int CopyToNewFile(int from, const std::string& path) {
  const int to = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (to < 0) return OpenErrorCode(errno, path);
  int code = 0;
  std::vector<char> buf(1 << 16);
  if (lseek(from, 0, SEEK_SET) != 0) code = kReadError;
  while (code == 0) {
    const ssize_t n = read(from, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) code = kReadError;
    if (n <= 0) break;
    if (WriteAll(to, buf.data(), static_cast<size_t>(n)) != 0) code = kWriteError;
  }
  if (code == 0 && fsync(to) != 0) code = kWriteError;
  if (close(to) != 0 && code == 0) code = kWriteError;
  if (code != 0) unlink(path.c_str());
  return code;
}

}  // namespace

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
  const int lock = LockForRemoval(host);
  if (lock == -2) return kAccessDenied;
  const int rc = unlink(host.c_str());
  const int err = errno;
  CloseIfOpen(lock);
  return rc == 0 ? 0 : OpenErrorCode(err, host);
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
  const int lock = LockForRemoval(fromHost);
  if (lock == -2) return kAccessDenied;
  int rc = renameat2(AT_FDCWD, fromHost.c_str(), AT_FDCWD, toHost.c_str(), RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
    // A file system that cannot refuse to replace; the check above stands.
    rc = rename(fromHost.c_str(), toHost.c_str());
  }
  const int err = errno;
  CloseIfOpen(lock);
  if (rc == 0) return 0;
  if (err == EXDEV) return 17;  // not the same device
  return OpenErrorCode(err, toHost);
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
  if (mkdir(host.c_str(), 0777) == 0) return 0;
  if (errno == ENOENT) return kPathNotFound;
  if (errno == ENOSPC) return kAccessDenied;
  return OpenErrorCode(errno, host);
}

std::string GetDir() {
  std::vector<char> buf(PATH_MAX);
  while (getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE) return "C:\\";
    buf.resize(buf.size() * 2);
  }
  std::string dos = "C:";
  dos += Cp(buf.data());
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

int64_t DiskFree() {
  struct statvfs vfs;
  if (statvfs(".", &vfs) != 0) return -1;
  return static_cast<int64_t>(vfs.f_bavail) * static_cast<int64_t>(vfs.f_frsize);
}

void ReplaceFile(std::string_view tempDosPath, std::string_view targetDosPath) {
  std::string what(tempDosPath);
  what += " -> ";
  what += targetDosPath;
  const std::string tempHost = HostPath(tempDosPath);
  const std::string targetHost = HostPath(targetDosPath);

  const int temp = open(tempHost.c_str(), O_RDONLY | O_CLOEXEC);
  if (temp < 0) Fail(OpenErrorCode(errno, tempHost), "Replace", what);
  struct stat st;
  if (fstat(temp, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(temp);
    Fail(kAccessDenied, "Replace", what);
  }
  if (fsync(temp) != 0) {
    close(temp);
    Fail(kWriteError, "Replace", what);
  }

  // Hold the old file's exclusive lock across the rename: nobody may be
  // writing it (that write would land in the orphaned file), and a program
  // that opens it meanwhile finds it replaced and opens the new one.
  int target = -1;
  if (lstat(targetHost.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      close(temp);
      Fail(kAccessDenied, "Replace", what);
    }
    const int code = OpenLocked(targetHost, O_RDONLY, true, target);
    if (code != 0 && code != kFileNotFound) {
      close(temp);
      Fail(code, "Replace", what);
    }
  }

  int code = 0;
  if (rename(tempHost.c_str(), targetHost.c_str()) != 0) {
    if (errno == EXDEV) {
      // Another file system: copy next to the target, then rename there.
      const std::string beside = targetHost + ".$$$";
      code = CopyToNewFile(temp, beside);
      if (code == 0 && rename(beside.c_str(), targetHost.c_str()) != 0) {
        code = OpenErrorCode(errno, targetHost);
        unlink(beside.c_str());
      }
      if (code == 0) unlink(tempHost.c_str());
    } else {
      code = OpenErrorCode(errno, targetHost);
    }
  }
  CloseIfOpen(target);
  close(temp);
  if (code == 0) code = FsyncDirectory(DirName(targetHost));
  Check(code, "Replace", what);
}

}  // namespace platform::dos
