#include "platform/platform.h"

#include "platform/dos_directory.h"

namespace platform {

int64_t Platform::DiskFree() { return dos::DiskFree(); }

}  // namespace platform
