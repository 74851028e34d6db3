#include "platform/name_presence.h"

#include <sys/stat.h>

#include <string>

#include "platform/dos_path.h"

namespace platform::dos {

bool NameLeadsSomewhere(std::string_view dosPath) {
  struct stat st {};
  return ::stat(HostPath(dosPath).c_str(), &st) == 0;
}

bool NameTaken(std::string_view dosPath) {
  struct stat st {};
  return ::lstat(HostPath(dosPath).c_str(), &st) == 0;
}

}  // namespace platform::dos
