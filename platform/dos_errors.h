// The DOS error numbers the programs report and test for: the Try
// operations return them (0 = success), RunError carries them.
#pragma once
#include <string_view>

#include "platform/errors.h"

namespace platform::dos {

enum : int {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kNotSameDevice = 17,
  // Another process holds the file (its share lock): the one refusal that
  // is a collision, worth showing and trying again. A plain (throwing)
  // operation reports it as kAccessDenied, as DOS did.
  kLockedElsewhere = 32,
  // A file that was to be created whole is there already (made by another
  // process meanwhile).
  kFileExists = 80,
  kReadError = 100,
  kWriteError = 101,
  kFileNotOpen = 103,
  kInvalidNumber = 106,
  kRangeError = 201,
  kHeapOverflow = 203,
  // A file larger than its format can hold is not read into memory: the
  // reader's heap overflow, as Pascal reported a buffer too small.
  kFileTooLarge = kHeapOverflow,
};

// The retryable test of a Try operation (platform/retry.h).
inline bool HeldElsewhere(int code) { return code == kLockedElsewhere; }

// The run-time error of a failed file operation ("Reset .\Pisar_A.VX2"),
// as every program reports it: another process's lock (kLockedElsewhere)
// is 5, as DOS gave it; a file too large for its format says so.
RunError FileError(int code, std::string_view operation, std::string_view dosPath);

}  // namespace platform::dos
