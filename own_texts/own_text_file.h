// An own text file as the course types it: decoded from UTF-8 or code
// page 852 into CP852 lines, and put into the lesson buffer.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "course_data/lesson_buffer.h"

namespace own_texts {

struct OwnText {
  // CP852, each line whole; a tab or another control code is a blank (no
  // key types it), a character the code page lacks is a '?'.
  std::vector<std::string> lines;
  // The codes 32..255 the text holds (a '?' standing in not counted) and
  // the characters that code page 852 lacks, ascending, each once.
  std::array<bool, 256> present{};
  std::vector<char32_t> foreign;
  bool utf8 = false;  // the file was UTF-8 and not plain ASCII
};

// Bytes that are valid UTF-8 and not plain ASCII are read as UTF-8 (a
// leading byte order mark dropped); anything else is code page 852 as it
// is. Lines end at CR LF, a lone CR or a lone LF; code 26 ends the text.
OwnText DecodeOwnText(std::string_view bytes);

// Whether a typed name names a file of the text directory and nothing
// else: not empty, no path separator, no drive, no "..", no wildcard.
bool IsPlainTextName(std::string_view name);

// What the lesson buffer can hold of a text.
inline constexpr int kMaxLines = course_data::LessonLines::kLines;              // 255
inline constexpr int kMaxLineLength = course_data::LessonLines::kMaxLineLength;  // 67
bool HasTooManyLines(const OwnText& text);
// The most of a file that is taken for an own text.
inline constexpr size_t kMaxOwnTextBytes = size_t{64} << 20;
bool HasLongLines(const OwnText& text);

// Puts the first 255 lines into the buffer, each cut to 67 characters, and
// returns how many were put (lastLine).
uint8_t StoreOwnText(const OwnText& text, course_data::LessonLines lessonLines);

}  // namespace own_texts
