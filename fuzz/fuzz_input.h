// What every target shares: a private scratch directory that is the
// current directory for the whole run (the readers take DOS paths
// relative to it), and the one rule of what may end a reading.
#pragma once
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "course_data/course_fault.h"
#include "platform/errors.h"

namespace fuzz {

// Made once per process, in memory where the machine has /dev/shm, and
// removed at exit.
inline void EnterScratchDirectory() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  std::string pattern = std::filesystem::exists("/dev/shm") ? "/dev/shm/vxfuzzXXXXXX" : "/tmp/vxfuzzXXXXXX";
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) {
    std::perror("scratch directory");
    std::abort();
  }
  static const std::string root = pattern;
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  });
}

// Empties the scratch directory, so one input never sees another's files.
inline void ClearScratchDirectory() {
  std::error_code ignored;
  for (const auto& e : std::filesystem::directory_iterator(".", ignored))
    std::filesystem::remove_all(e.path(), ignored);
}

inline void WriteFile(const std::string& hostName, std::string_view bytes) {
  std::ofstream out(hostName, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string_view AsBytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Where one input holds several files: the parts between the lines
// "##file##", at most count of them (the last takes the rest).
inline constexpr std::string_view kFileSeparator = "\n##file##\n";
inline std::vector<std::string_view> SplitFiles(std::string_view bytes, size_t count) {
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < count) {
    const size_t at = bytes.find(kFileSeparator);
    if (at == std::string_view::npos) break;
    parts.push_back(bytes.substr(0, at));
    bytes.remove_prefix(at + kFileSeparator.size());
  }
  parts.push_back(bytes);
  return parts;
}

// Writes the file when the input has its part, else removes it: a part
// left out is a file that is not there.
inline void PlaceFile(const std::string& hostName, const std::vector<std::string_view>& parts, size_t index) {
  if (index < parts.size()) {
    WriteFile(hostName, parts[index]);
  } else {
    std::error_code ignored;
    std::filesystem::remove(hostName, ignored);
  }
}

// Bad input may end the program the way it is designed to end: a run-time
// error report or the course's own fault screen. Anything else that
// escapes (std::length_error, std::bad_alloc, ...) is a fault and aborts.
template <typename F>
void Read(F&& f) {
  try {
    f();
  } catch (const platform::RunError&) {
  } catch (const course_data::CourseFault&) {
  }
}

}  // namespace fuzz
