// How a pupil at a US keyboard types a character of the course: the keys
// under the marks that the course's keyboard picture lights for it, as
// the US layout names those keys. Taken from the character table, so it
// follows the picture, not the translator.
#pragma once
#include <string>

#include "course_data/char_table.h"
#include "platform/cp852.h"

namespace layout_test {

struct PictureRow {
  int row;          // screen row of the key row
  int firstColumn;  // the left character cell of its first key; keys are 4 cells apart
  const char* plain;
  const char* shifted;
};
// Within a key, the cell at offset 0 is its plain character, 2 its
// shifted one, 1 a letter (shifted for the capital).
inline constexpr PictureRow kUsUnderThePicture[] = {
    {9, 7, "`1234567890-=\\", "~!@#$%^&*()_+|"},
    {11, 13, "qwertyuiop[]", "QWERTYUIOP{}"},
    {13, 14, "asdfghjkl;'", "ASDFGHJKL:\""},
    {15, 16, "zxcvbnm,./", "ZXCVBNM<>?"},
};

inline bool IsShiftMark(const course_data::KeyMark& m) {
  return m.glyph == 'S' && m.row == 15 && (m.column == 8 || m.column == 59);
}
inline bool IsDeadMark(const course_data::KeyMark& m) { return m.glyph == 0xEF || m.glyph == 0xF3 || m.glyph == 0xF8; }

// Where a mark lies: the key row and key, and the cell within the key.
struct UnderMark {
  const PictureRow* row = nullptr;
  size_t key = 0;
  int offset = 0;
};
inline UnderMark Under(const course_data::KeyMark& m) {
  for (const PictureRow& r : kUsUnderThePicture) {
    if (r.row != m.row || m.column < r.firstColumn) continue;
    UnderMark u{&r, static_cast<size_t>((m.column - r.firstColumn) / 4), (m.column - r.firstColumn) % 4};
    if (u.key >= std::string(r.plain).size() || u.offset == 3) return {};
    return u;
  }
  return {};
}
inline char UsKey(const UnderMark& u, bool shift) {
  if (!u.row) return 0;
  return u.offset == 2 || (u.offset == 1 && shift) ? u.row->shifted[u.key] : u.row->plain[u.key];
}

// The US keys for a CP852 character: one key, or a dead key and a letter;
// empty when the picture shows no way to type it on the typing keys.
inline std::string UsKeysFor(const course_data::CharTable& table, uint8_t ch) {
  if (ch == ' ') return " ";
  int shifts = 0;
  const course_data::KeyMark* dead = nullptr;
  const course_data::KeyMark* key = nullptr;
  for (const course_data::KeyMark& m : table[ch].marks) {
    if (m.glyph == 0) continue;
    if (IsShiftMark(m))
      ++shifts;
    else if (IsDeadMark(m))
      dead = &m;
    else if (!key)
      key = &m;
    else
      return "";
  }
  if (!key) return "";
  std::string keys;
  if (dead) {
    // The table's four marks leave out a Shift now and then (Ž, Ň): the
    // letter after the accent is a capital when the character is.
    keys += UsKey(Under(*dead), false);
    shifts = platform::Cp("ÁČĎÉĚÍŇÓŘŠŤÚŮÝŽĆĹĽŃŔŚŹ").find(static_cast<char>(ch)) != std::string::npos;
  }
  keys += UsKey(Under(*key), shifts > 0);
  return keys.find('\0') == std::string::npos ? keys : "";
}

}  // namespace layout_test
