// The text of the lesson being typed lives in one block of 17340 bytes that
// the program allocates once: 255 lines, each a Pascal string[67] (a
// length byte, then up to 67 characters) in 68 bytes. LessonLines reads
// and writes that block in place.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace course_data {

class LessonLines {
 public:
  static constexpr int kLines = 255;
  static constexpr int kLineBytes = 68;
  static constexpr int kMaxLineLength = kLineBytes - 1;
  static constexpr size_t kBytes = static_cast<size_t>(kLines) * kLineBytes;  // 17340

  explicit LessonLines(std::span<uint8_t, kBytes> block) : block_(block) {}
  explicit LessonLines(uint8_t* block) : block_(block, kBytes) {}

  // Line n, 1-based (1..255).
  std::string_view Line(int n) const {
    const uint8_t* slot = Slot(n);
    return {reinterpret_cast<const char*>(slot + 1), slot[0]};
  }
  // Stores the first 67 characters of text as line n (1..255).
  void SetLine(int n, std::string_view text) const {
    uint8_t* slot = Slot(n);
    const size_t length = text.size() < kMaxLineLength ? text.size() : kMaxLineLength;
    slot[0] = static_cast<uint8_t>(length);
    for (size_t i = 0; i < length; ++i) slot[1 + i] = static_cast<uint8_t>(text[i]);
  }

 private:
  uint8_t* Slot(int n) const { return block_.data() + static_cast<size_t>(n - 1) * kLineBytes; }
  std::span<uint8_t, kBytes> block_;
};

}  // namespace course_data
