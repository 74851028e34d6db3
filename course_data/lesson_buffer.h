// The text of the lesson being typed: 255 lines of up to 67 characters,
// each held as a Pascal string[67] (a length byte, then the characters),
// 17340 bytes in all. The program allocates one for the whole run.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace course_data {

struct LessonBuffer {
  static constexpr int kLines = 255;
  static constexpr int kLineBytes = 68;
  static constexpr int kMaxLineLength = kLineBytes - 1;

  std::array<uint8_t, kLines * kLineBytes> bytes{};

  // Line n, 1-based (1..255).
  std::string_view Line(int n) const {
    const uint8_t* slot = &bytes[static_cast<size_t>(n - 1) * kLineBytes];
    return {reinterpret_cast<const char*>(slot + 1), slot[0]};
  }
  // Stores the first 67 characters of text as line n (1..255).
  void SetLine(int n, std::string_view text) {
    uint8_t* slot = &bytes[static_cast<size_t>(n - 1) * kLineBytes];
    const size_t length = text.size() < kMaxLineLength ? text.size() : kMaxLineLength;
    slot[0] = static_cast<uint8_t>(length);
    for (size_t i = 0; i < length; ++i) slot[1 + i] = static_cast<uint8_t>(text[i]);
  }
};

static_assert(sizeof(LessonBuffer) == 17340);

}  // namespace course_data
