// The blanks that pad a typed field, a name line or a line of a source:
// only the space counts, a tab or any other code stays.
#pragma once
#include <string_view>

namespace platform {

// Without its leading and trailing spaces; spaces only become empty.
constexpr std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Without its trailing spaces.
constexpr std::string_view WithoutTrailingBlanks(std::string_view text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace platform
