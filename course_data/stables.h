// The stables file: one stable (a group of typists with a directory of its
// own) per CP852 text line, the directory first, then one blank and the
// stable's name. Directories are relative to the directory holding the file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_directory.h"

namespace course_data {

inline constexpr std::string_view kStablesFileName = "staje.vx2";
// The second spelling that the record conversion also reads.
inline constexpr std::string_view kStablesFileNameEnglish = "stables.vx2";
// The most a stables file can be: twenty lines of a class each, with room
// to spare. A larger one is refused (kFileTooLarge), never read through.
inline constexpr size_t kMaxStablesBytes = 64 * 1024;

// The text before the first blank of a stables line.
std::string StableDirectory(std::string_view line);
// The text after the first blank; empty when the line has none.
std::string StableName(std::string_view line);

// The lines of a stables file, each cut to maxLength characters. Throws
// platform::RunError when the file cannot be read; a symlink is refused
// (5), as it is for every file the classes share.
std::vector<std::string> ReadStablesLines(std::string_view path, size_t maxLength);

// The stables comparison and the start-up search visit the stables'
// directories from the directory that was current when they began; this
// takes them back there when the visit ends, an error included.
class StableVisit {
 public:
  StableVisit() = default;
  StableVisit(const StableVisit&) = delete;
  StableVisit& operator=(const StableVisit&) = delete;
  ~StableVisit() { (void)start_.TryReturn(); }

  // Back to the start, then into the directory of a stables line (relative
  // to the start: an absolute path is taken as one below it). False when
  // the line names no directory or it cannot be entered; the current
  // directory is then the start.
  bool Enter(std::string_view line);
  void Return() const { start_.Return(); }

 private:
  platform::dos::SavedDirectory start_;
};

}  // namespace course_data
