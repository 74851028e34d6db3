// Internal helpers shared by the DOS file operations (not for the programs).
#pragma once
#include <string>
#include <string_view>

namespace platform::dos::internal {

// DOS error numbers used here.
enum : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kReadError = 100,
  kWriteError = 101,
  kFileNotOpen = 103,
  kNotOpenForInput = 104,
  kNotOpenForOutput = 105,
  kInvalidNumber = 106,
  kRangeError = 201,
};

// The DOS number for an errno of opening, creating, erasing or renaming
// hostPath: a missing name is 2, or 3 when its directory is missing too.
int OpenErrorCode(int err, const std::string& hostPath);

// Opens hostPath and takes the share-mode lock (shared for reading,
// exclusive for writing) without waiting. Returns 0 and the descriptor,
// or the DOS error number (a lock held elsewhere is 5) with fd = -1.
// A file that turns out to be a directory is 5.
int OpenLocked(const std::string& hostPath, int flags, bool exclusive, int& fd);

// Rewrite's open: creates or opens hostPath with the exclusive lock and
// only then empties it, so a file another program has open survives the
// refused open. Returns 0 and the descriptor, or the DOS error number.
int OpenLockedEmptied(const std::string& hostPath, int flags, int& fd);

// Writes all of data; returns 0 or the errno of the failure.
int WriteAll(int fd, const char* data, size_t size);

// Throws RunError(code) naming the operation and the DOS path.
[[noreturn]] void Fail(int code, std::string_view operation, std::string_view dosPath);
// Throws when code is not 0.
void Check(int code, std::string_view operation, std::string_view dosPath);

// Letter case of CP852 codes folded to lower case (Czech letters included).
unsigned char FoldCp852(unsigned char c);
// Lower-case form of a Unicode character, for the Latin letters CP852 has.
char32_t FoldUnicode(char32_t c);

}  // namespace platform::dos::internal
