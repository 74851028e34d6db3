// A test seam in the one path that rewrites files: before each of its file
// operations it asks the hook, which tests set to make that operation fail
// as the system would. The programs never set it, so nothing changes there.
#pragma once

namespace platform::dos {

enum class FileStep {
  kOpenOld,       // opening and locking the file being replaced
  kReadOld,       // reading its bytes
  kCreateTemp,    // creating the temporary file
  kWriteTemp,     // writing the new bytes into it
  kSetMode,       // giving it the old file's mode
  kFlushTemp,     // flushing it to disk
  kRename,        // renaming it over the old name
  kFlushDirectory // flushing the directory that holds the new name
};

// Returns the errno the step fails with, or 0 to let it run.
using FileFaultHook = int (*)(FileStep step);
void SetFileFaultHook(FileFaultHook hook);  // null: no faults

// For the rewrite path: true (and errno set) when the step is to fail.
bool FileFaultAt(FileStep step);

}  // namespace platform::dos
