// What the builder needs to know about every character code: the lesson
// that introduces it and what it costs to type.
#pragma once
#include <array>
#include <cstdint>

namespace course_builder {

struct CharRules {
  std::array<uint8_t, 256> lesson{};   // 0 = never taught
  std::array<uint8_t, 256> strokes{};  // keystrokes per character
};

// The rules of the program's own built-in character table.
CharRules ProgramCharRules();

}  // namespace course_builder
