// The stables file: one stable (a group of typists with a directory of its
// own) per CP852 text line, the directory first, then one blank and the
// stable's name. Directories are relative to the directory holding the file.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace course_data {

inline constexpr std::string_view kStablesFileName = "staje.vx2";
// The second spelling that the record conversion also reads.
inline constexpr std::string_view kStablesFileNameEnglish = "stables.vx2";

// The text before the first blank of a stables line.
std::string StableDirectory(std::string_view line);
// The text after the first blank; empty when the line has none.
std::string StableName(std::string_view line);

// The lines of a stables file, each cut to maxLength characters. Throws
// platform::RunError when the file cannot be read.
std::vector<std::string> ReadStablesLines(std::string_view path, size_t maxLength);

}  // namespace course_data
