#include "course_data/set_aside.h"

#include "platform/dos_path.h"

namespace course_data {

std::string SetAsideDamagedFile(std::string_view path) {
  std::string aside = std::string(path) + ".poskozeny";
  for (int n = 2; n < 100; ++n) {
    if (platform::dos::TryRename(path, aside) == 0) return aside;
    if (!platform::dos::FileExists(aside) && !platform::dos::IsSymlink(aside)) return {};
    aside = std::string(path) + ".poskozeny." + std::to_string(n);
  }
  return {};
}

}  // namespace course_data
