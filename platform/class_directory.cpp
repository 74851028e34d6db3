/*
 * Builds a set of files for a shared directory so that each appears there only once it is fully
 * written. Open checks or makes the directory, EnterPrivate makes a subdirectory for this user
 * alone, CreateFile writes into it, and Publish moves the files up one by one. The files are
 * reached through the open descriptors dir_ and private_, not by full path. Undo takes back what
 * was published, and the destructor clears the private directory. Three small host lookups stand
 * at the end.
 */
#include "platform/class_directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_io.h"

namespace platform::dos {

namespace {

SharedDirectoryBuild::MeddleHook meddleHook = nullptr;

// A regular file of this process's user, under this one name only: what
// the build made, not something a pupil moved in.
bool IsOwnPlainFile(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_nlink == 1;
}

int SetRights(int fd, std::optional<gid_t> group, mode_t mode) {
  // The mode comes last because a change of group can clear a file's set-ID bits. The uid -1
  // leaves the owner as it is.
  if (group && fchown(fd, static_cast<uid_t>(-1), *group) != 0) return errno;
  return fchmod(fd, mode) == 0 ? 0 : errno;
}

// The path of an open directory, for the test seam.
std::string PathOf(int fd) {
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  char target[4096];
  const ssize_t n = readlink(self, target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}

}  // namespace

void SharedDirectoryBuild::SetMeddleHook(MeddleHook hook) { meddleHook = hook; }

SharedDirectoryBuild::~SharedDirectoryBuild() { RemovePrivate(); }

void SharedDirectoryBuild::RemovePrivate() {
  if (!private_.IsOpen()) return;
  // Whatever is left in the private directory was never published.
  if (DIR* d = fdopendir(dup(private_.Get()))) {
    // closedir closes the duplicate, which leaves private_ open for the unlinkat calls. Names are
    // gathered first so that no entry is removed while the directory is being read.
    std::vector<std::string> names;
    while (const dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    for (const std::string& name : names) (void)unlinkat(private_.Get(), name.c_str(), 0);
  }
  (void)unlinkat(dir_.Get(), privateName_.c_str(), AT_REMOVEDIR);
  private_.Reset();
}

int SharedDirectoryBuild::Open(const std::string& hostPath, bool mayMake, std::string& why) {
  path_ = hostPath;
  struct stat st;
  if (lstat(hostPath.c_str(), &st) != 0) {
    if (errno != ENOENT || !mayMake) return errno;
    if (mkdir(hostPath.c_str(), 0700) != 0) return errno;
    made_ = true;
  }
  dir_.Reset(open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (!dir_.IsOpen()) {
    const int err = errno;
    // Linux can report a link opened with O_NOFOLLOW and O_DIRECTORY as ENOTDIR, just like a plain
    // file, so a second lstat tells the two apart.
    if (err == ELOOP || (err == ENOTDIR && lstat(hostPath.c_str(), &st) == 0 && S_ISLNK(st.st_mode))) {
      why = "je odkaz, ne adresář";
      return EPERM;
    }
    return err;
  }
  // Looks at the opened directory, not at the path again, so the checks hold for the one that
  // later steps use.
  if (fstat(dir_.Get(), &st) != 0) return errno;
  // Another user, or anybody at all, could swap its files under the set-up.
  if (st.st_uid != geteuid()) {
    why = "patří jinému uživateli";
    return EPERM;
  }
  if ((st.st_mode & S_IWOTH) != 0) {
    why = "do adresáře smí zapisovat kdokoli";
    return EPERM;
  }
  return 0;
}

int SharedDirectoryBuild::EnterTarget() const { return fchdir(dir_.Get()) == 0 ? 0 : errno; }

int SharedDirectoryBuild::EnterPrivate() {
  // Process 1234 tries .vx2$$$.1234.1 first and takes the next number if that exists; after 999
  // names it gives up with EEXIST.
  for (unsigned n = 1; n < 1000; ++n) {
    const std::string name = ".vx2$$$." + std::to_string(getpid()) + "." + std::to_string(n);
    if (mkdirat(dir_.Get(), name.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return errno;
    }
    privateName_ = name;
    private_.Reset(openat(dir_.Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!private_.IsOpen()) {
      const int err = errno;
      (void)unlinkat(dir_.Get(), name.c_str(), AT_REMOVEDIR);
      return err;
    }
    struct stat st;
    // private_ is already set, so after a refusal RemovePrivate still finds the directory. 0700 &
    // 077 is 0, while 0750 & 077 is 050 and refused.
    if (fstat(private_.Get(), &st) != 0 || st.st_uid != geteuid() || (st.st_mode & 077) != 0) return EPERM;
    return fchdir(private_.Get()) == 0 ? 0 : errno;
  }
  return EEXIST;
}

int SharedDirectoryBuild::CreateFile(const std::string& name, const std::string& bytes) {
  // O_EXCL fails on a name already there, even a link.
  UniqueFd fd(openat(private_.Get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.IsOpen()) return errno;
  if (const int err = internal::WriteAll(fd.Get(), bytes.data(), bytes.size())) return err;
  // The sync and the checked close bring out a late write error before Publish can show the file.
  if (fsync(fd.Get()) != 0) return errno;
  return fd.Close() == 0 ? 0 : errno;
}

int SharedDirectoryBuild::Publish(const std::vector<std::string>& names, std::optional<gid_t> group,
                                  mode_t fileMode, std::string& failedName) {
  if (meddleHook != nullptr) meddleHook(PathOf(private_.Get()), PathOf(dir_.Get()));
  for (const std::string& name : names) {
    failedName = name;
    // O_NONBLOCK keeps the open from hanging on a FIFO. ELOOP means a link, refused with the same
    // EPERM as other files that are not plain.
    UniqueFd fd(openat(private_.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) return errno == ELOOP ? EPERM : errno;
    struct stat st;
    if (fstat(fd.Get(), &st) != 0) return errno;
    if (!IsOwnPlainFile(st)) return EPERM;
    // Rights are set before the move, so the file has them from its first moment under the public
    // name.
    if (const int err = SetRights(fd.Get(), group, fileMode)) return err;
    // A name already taken in the target gives EEXIST and that file stays; the ones moved before
    // it remain until Undo.
    if (renameat2(private_.Get(), name.c_str(), dir_.Get(), name.c_str(), RENAME_NOREPLACE) != 0) return errno;
    published_.push_back({name, st.st_dev, st.st_ino});
  }
  // An error returned with failedName empty comes from syncing the directory.
  failedName.clear();
  return fsync(dir_.Get()) == 0 ? 0 : errno;
}

int SharedDirectoryBuild::SetDirectoryRights(std::optional<gid_t> group, mode_t dirMode) {
  return SetRights(dir_.Get(), group, dirMode);
}

int SharedDirectoryBuild::SetFileRights(const std::string& name, std::optional<gid_t> group, mode_t fileMode) {
  UniqueFd fd(openat(dir_.Get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.IsOpen()) return errno == ELOOP ? EPERM : errno;
  struct stat st;
  if (fstat(fd.Get(), &st) != 0) return errno;
  if (!IsOwnPlainFile(st)) return EPERM;
  return SetRights(fd.Get(), group, fileMode);
}

void SharedDirectoryBuild::Undo() {
  for (auto it = published_.rbegin(); it != published_.rend(); ++it) {
    struct stat st;
    // Only the file the build put there, not whatever took the name since.
    if (fstatat(dir_.Get(), it->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == it->dev &&
        st.st_ino == it->ino)
      (void)unlinkat(dir_.Get(), it->name.c_str(), 0);
  }
  published_.clear();
  if (made_) {
    // rmdir takes only an empty directory, so the private one must go first; if other files are in
    // it, it stays.
    RemovePrivate();
    (void)rmdir(path_.c_str());
  }
}

bool IsRegularHostFile(const std::string& hostPath) {
  struct stat st{};
  // stat follows links, so a link to a regular file counts.
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string OwnProgramDirectory() {
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return std::string();
  std::string dir(self, static_cast<size_t>(n));
  // Keeps the last slash: /opt/app/prog gives /opt/app/.
  dir.erase(dir.find_last_of('/') + 1);
  return dir;
}

std::optional<gid_t> GroupNamed(const std::string& name) {
  const struct group* g = ::getgrnam(name.c_str());
  if (g == nullptr) return std::nullopt;
  return g->gr_gid;
}

}  // namespace platform::dos
