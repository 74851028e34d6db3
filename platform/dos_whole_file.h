// Whole files: the many small files read in one go, and the one way every
// program writes a file: replacing it whole. Paths are DOS paths
// (platform/dos_path.h); a read opens the file as TextFile's Reset does
// (platform/dos_text_file.h: shared lock, symlink rules).
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform::dos {

// Each read is bounded by what the file's format can hold: a larger file
// is kFileTooLarge and is not read. ReadWholeFile: RunError on failure;
// TryReadWholeFile returns the code.
[[nodiscard]] int TryReadWholeFile(std::string_view dosPath, std::string& out, size_t maxBytes);
std::string ReadWholeFile(std::string_view dosPath, size_t maxBytes);

// Rewriting a file whole, the one way every program replaces a file:
// the bytes go into a new temporary file beside it, created exclusively
// (never through a symlink) under a name no other process uses, made from
// tempName ("vx2$$$.$$$" becomes "vx2$$$.$$$.<pid>.<n>") and locked until
// it is renamed. It takes the old file's mode, owner and group (where the
// process may set them), is flushed to disk and renamed over the old file
// while the old file's exclusive lock is held, so a crash at any moment
// leaves the old or the new file and a reader never sees a mix. A file
// whose bytes would not change is left alone (same inode, same time).
// dosPath that is a symlink, not a regular file, or read-only (no write
// permission for this process) is 5; held by another process,
// kLockedElsewhere. A missing dosPath is created with the usual mode.
// On any failure dosPath is as it was and the temporary file is gone.
[[nodiscard]] int TryReplaceFileContent(std::string_view dosPath, std::string_view tempName,
                                        std::string_view bytes);
void ReplaceFileContent(std::string_view dosPath, std::string_view tempName, std::string_view bytes);

// Removes from the directory the temporary files of replaces that a kill
// or a crash cut short ("<name>.<pid>.<n>" whose name holds "$$$"): only
// regular files whose process is gone and that nobody holds locked (a
// workstation sharing the directory over the network holds its own).
// Returns how many it removed.
int RemoveStaleTemporaries(std::string_view dosDir);

// Read, change and replace under one lock: reads dosPath (which must exist)
// under its exclusive lock, gives its bytes to change, and replaces the
// file with the result as TryReplaceFileContent does, so that nobody can
// write between the read and the replace. A file of more than maxBytes
// (what its format can hold) is kFileTooLarge and stays as it is.
// waitForLock waits for another process that holds the file (a second run
// of the same tool) instead of returning kLockedElsewhere. changed (when
// given) tells whether bytes were written.
using ContentChange = std::function<std::string(const std::string& old)>;
[[nodiscard]] int TryChangeFileContent(std::string_view dosPath, std::string_view tempName, size_t maxBytes,
                                       const ContentChange& change, bool waitForLock = false,
                                       bool* changed = nullptr);

// Creates dosPath whole with bytes, through a temporary file, only when it
// does not exist: kFileExists when it does (another process made it
// first; the caller then reads that one). Never replaces anything.
[[nodiscard]] int TryCreateFileContent(std::string_view dosPath, std::string_view tempName,
                                       std::string_view bytes);

}  // namespace platform::dos
