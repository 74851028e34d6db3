#include "platform/file_faults.h"

#include <cerrno>

namespace platform::dos {

namespace {
FileFaultHook faultHook = nullptr;
}

void SetFileFaultHook(FileFaultHook hook) { faultHook = hook; }

bool FileFaultAt(FileStep step) {
  if (faultHook == nullptr) return false;
  const int err = faultHook(step);
  if (err == 0) return false;
  errno = err;
  return true;
}

}  // namespace platform::dos
