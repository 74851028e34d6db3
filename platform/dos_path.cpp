// DOS paths on the Linux file system: finding the file a path names,
// asking about it, erasing and renaming it.
#include "platform/dos_path.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/cp852.h"
#include "platform/dir_listing.h"
#include "platform/dos_errors.h"
#include "platform/dos_io.h"
#include "platform/errors.h"
#include "platform/unique_fd.h"

namespace platform::dos {

using namespace internal;

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view dosPath) {
  return dosPath.size() >= 2 && dosPath[1] == ':' &&
         ((dosPath[0] >= 'A' && dosPath[0] <= 'Z') || (dosPath[0] >= 'a' && dosPath[0] <= 'z'));
}

// The entry of directory dir whose name equals name but for letter case
// (the exact name when it exists). Empty when there is none.
std::string MatchEntry(const std::string& dir, const std::string& name) {
  const std::string exact = (dir == "/" ? "/" : dir + "/") + name;
  struct stat st;
  if (lstat(exact.c_str(), &st) == 0) return name;
  if (errno != ENOENT) return {};
  std::string spelling;
  WithListing(dir, [&](const DirListing& listing) {
    if (const std::string* found = listing.SpellingOf(name)) spelling = *found;
  });
  return spelling;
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
  struct stat st;
  return !host.empty() && lstat(host.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool NameLeadsSomewhere(std::string_view dosPath) {
  struct stat st;
  return stat(HostPath(dosPath).c_str(), &st) == 0;
}

bool NameTaken(std::string_view dosPath) {
  struct stat st;
  return lstat(HostPath(dosPath).c_str(), &st) == 0;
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

}  // namespace platform::dos
