// A damaged file of the class moved out of the way, never overwritten.
#pragma once
#include <string>
#include <string_view>

namespace course_data {

// Renames path to path + ".poskozeny" (then ".poskozeny.2", ...), so that
// the next look starts afresh while the old bytes stay for the teacher.
// Returns the new name, empty when it could not be moved.
std::string SetAsideDamagedFile(std::string_view path);

}  // namespace course_data
