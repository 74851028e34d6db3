// Internal helpers shared by the DOS file operations (not for the programs).
#pragma once
#include <sys/types.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/dos_errors.h"

namespace platform::dos::internal {

// The DOS number for an errno of opening, creating, erasing or renaming
// hostPath: a missing name is 2, or 3 when its directory is missing too.
int OpenErrorCode(int err, const std::string& hostPath);

// Opens hostPath and takes the share-mode lock (shared for reading,
// exclusive for writing) without waiting. Returns 0 and the descriptor,
// or the DOS error number with fd = -1: a lock held elsewhere is
// kLockedElsewhere, anything but a regular file (a directory, a FIFO, a
// device) is 5. An open for writing never goes through a symlink (5).
[[nodiscard]] int OpenLocked(const std::string& hostPath, int flags, bool exclusive, int& fd);
// As OpenLocked; wait says to wait for another process's lock rather than
// fail (a run of one tool meeting another).
[[nodiscard]] int OpenLockedWaiting(const std::string& hostPath, int flags, bool exclusive, bool wait,
                                    int& fd);

// The share-mode lock on a whole open file. It is an open file
// description lock (fcntl F_OFD_SETLK over the whole file), not flock:
// NFS (v3 through lockd, v4 natively) and SMB clients pass byte-range
// locks on to the server, so workstations sharing a class directory see
// each other's, while flock stays local on older kernels and on CIFS
// before Linux 5.5. Like flock it belongs to the open file, so two opens
// in one process collide too. An exclusive lock needs a descriptor open
// for writing, a shared one a descriptor open for reading. Returns 0 or
// the errno; LockHeldElsewhere tells a lock of another process from a
// file system that keeps no locks (whose files stay usable, unguarded).
int LockWholeFile(int fd, bool exclusive, bool wait);
void UnlockWholeFile(int fd);
// Whether a write lock could be taken now (no other open file holds any).
bool NoOtherLock(int fd);
inline bool LockHeldElsewhere(int err) { return err == EAGAIN || err == EACCES; }

// Writes all of data; returns 0 or the errno of the failure.
int WriteAll(int fd, const char* data, size_t size);
// Reads the whole of an open file from its start into out, at most
// maxBytes: 0, kFileTooLarge (out then holds nothing) or kReadError.
int ReadBounded(int fd, std::string& out, size_t maxBytes);

// Throws RunError(code) naming the operation and the DOS path
// (kLockedElsewhere is reported as 5, the number DOS gave).
[[noreturn]] void Fail(int code, std::string_view operation, std::string_view dosPath);
// Throws when code is not 0.
void Check(int code, std::string_view operation, std::string_view dosPath);

// The mode of a new file in hostDir: the umask's, but in a directory its
// group may write (a class directory) read and write for the group, and
// nothing for others when the directory lets them nothing, so that the
// next pupil can change the file and nobody outside the class reads it.
mode_t NewFileMode(const std::string& hostDir);

// The directory part of a host path ("." for a bare name).
std::string HostDirName(const std::string& hostPath);

// Letter case of CP852 codes folded to lower case (Czech letters included).
unsigned char FoldCp852(unsigned char c);
// Lower-case form of a Unicode character, for the Latin letters CP852 has.
char32_t FoldUnicode(char32_t c);

}  // namespace platform::dos::internal
