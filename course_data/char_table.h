// The character table: for every code page 852 character the keys that
// type it (as marks on the keyboard picture), the fingers, the keystrokes
// it costs and the lesson that introduces it. The built-in table describes
// the Czech keyboard; a keyboard definition file (keyboard_file.h) may
// replace entries and bring its own picture.
#pragma once
#include <array>
#include <cstdint>
#include <string>

namespace course_data {

// A character drawn on the keyboard picture to light a key: glyph 0 is no
// mark; column and row are 1-based screen positions.
struct KeyMark {
  uint8_t glyph, column, row;
};

// Finger bits of CharInfo::fingers.
enum : uint8_t {
  kLeftLittle = 0x80,
  kLeftRing = 0x40,
  kLeftMiddle = 0x20,
  kLeftIndex = 0x10,
  kRightIndex = 0x08,
  kRightMiddle = 0x04,
  kRightRing = 0x02,
  kRightLittle = 0x01,
  kLeftHand = 0xF0,
  kRightHand = 0x0F,
};

// The 16-byte record of one character code, byte for byte as the keyboard
// file lists it after the code. Empty marks come after the others.
struct CharInfo {
  uint8_t code;
  KeyMark marks[4];
  uint8_t fingers;  // the finger bits above
  uint8_t strokes;  // keystrokes that produce the character (1..4)
  uint8_t lesson;   // lesson that introduces it; 0 = never taught
};
static_assert(sizeof(CharInfo) == 16, "CharInfo is the 16-byte record of the keyboard file");

// Indexed by character code; entries 0..31 are all zero.
using CharTable = std::array<CharInfo, 256>;

// The Czech keyboard as the program knows it without a keyboard file.
const CharTable& BuiltInCharTable();

struct KeyPos {
  uint8_t column, row;
  bool operator==(const KeyPos&) const = default;
};

inline constexpr int kPictureMaxLines = 11;
inline constexpr int kPictureMaxWidth = 62;
// Where the built-in picture has its Enter and Backspace keys.
inline constexpr KeyPos kDefaultEnterKeyPos = {61, 13};
inline constexpr KeyPos kDefaultBackspaceKeyPos = {63, 9};

// What the keyboard reader leaves for the typing screen and the engine.
struct KeyboardDefinition {
  CharTable charTable = BuiltInCharTable();
  // The keyboard file's own picture (CP852): line k is drawn at row 7 + k
  // from column 6. No lines means the built-in keyboard is drawn.
  std::array<std::string, kPictureMaxLines> keyboardPicture{};
  uint8_t keyboardPictureLines = 0;
  KeyPos enterKeyPos = kDefaultEnterKeyPos;
  KeyPos backspaceKeyPos = kDefaultBackspaceKeyPos;
  // The configuration named a file outside the data and the current
  // directory: it was not read, the built-in keyboard stands.
  bool outsideRefused = false;
};

}  // namespace course_data
