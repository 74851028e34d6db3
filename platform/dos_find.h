// Directory search (FindFirst/FindNext in one call). The pattern's last
// component may hold DOS wildcards (* and ?); "*.*" matches every name.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::dos {

enum : uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
  kAttrAnyFile = 0x3F,
};
struct DirEntry {
  std::string name;  // CP852, as on disk
  uint32_t time = 0; // packed DOS date and time
  int64_t size = 0;
  uint8_t attr = 0;
};
// Regular files always match; directories only when attrMask has
// kAttrDirectory. Results are in directory order (sorted by name here).
std::vector<DirEntry> FindFiles(std::string_view dosPattern, uint8_t attrMask);
// The last `most` of the entries FindFiles gives, and how many it gives in
// all; only those last ones are looked at for their size and time, so a
// search that keeps a few costs little more in a directory of thousands.
struct FoundFiles {
  std::vector<DirEntry> last;
  size_t total = 0;
};
FoundFiles FindLastFiles(std::string_view dosPattern, uint8_t attrMask, size_t most);

uint32_t PackDosTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace platform::dos
