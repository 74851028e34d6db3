// A sound course of twelve lessons, for the targets whose input is not
// the course itself.
#pragma once
#include <string>

namespace fuzz {

inline const std::string& TwelveLessonCourse() {
  static const std::string text = [] {
    std::string t;
    for (int n = 1; n <= 12; ++n) {
      t += "--- Lekce " + std::to_string(n) + "\r\n";
      for (int k = 0; k < n % 4; ++k) t += "asdf jkl\xF9 " + std::string(static_cast<size_t>(n * 5), 'a') + "\r\n";
    }
    return t + "--- end\r\n";
  }();
  return text;
}

}  // namespace fuzz
