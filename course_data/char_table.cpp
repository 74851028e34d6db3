#include "course_data/char_table.h"

#include <string_view>

#include "platform/cp852.h"

namespace course_data {
namespace {

// Glyphs are written as the keyboard picture shows them (UTF-8 here, one
// code page 852 byte each once converted).
constexpr const char* S = "S";          // the "S" of a Shift key
constexpr const char* kBlock = "█";     // a cell of the space bar
constexpr const char* kAcute = "´";     // the acute dead key
constexpr const char* kCaron = "ˇ";     // the caron dead key
constexpr const char* kRing = "°";      // the ring dead key

struct Mark {
  const char* glyph;
  uint8_t column, row;
};
struct Row {
  uint8_t code;
  Mark marks[4];
  uint8_t fingers, strokes, lesson;
};

// Everything the Czech keyboard types directly (capitals follow by rule).
constexpr Row kListed[] = {
    // code  marks                                                     fingers strokes lesson
    {32, {{kBlock, 35, 17}, {kBlock, 36, 17}, {kBlock, 37, 17}, {kBlock, 38, 17}}, 0x00, 1, 0},
    {33, {{"!", 56, 13}, {S, 8, 15}}, 0x81, 2, 43},
    {34, {{"\"", 52, 13}, {S, 8, 15}}, 0x81, 2, 43},
    {37, {{"%", 53, 9}, {S, 8, 15}}, 0x81, 2, 44},
    {40, {{"(", 59, 11}, {S, 8, 15}}, 0x81, 2, 43},
    {41, {{")", 57, 11}}, 0x01, 1, 43},
    {43, {{"+", 11, 9}}, 0x80, 1, 44},
    {44, {{",", 44, 15}}, 0x04, 1, 6},
    {45, {{"-", 52, 15}}, 0x01, 1, 20},
    {46, {{".", 48, 15}}, 0x02, 1, 8},
    {47, {{"/", 55, 11}, {S, 8, 15}}, 0x81, 2, 43},
    {48, {{"0", 49, 9}, {S, 8, 15}}, 0x82, 2, 44},
    {49, {{"1", 13, 9}, {S, 59, 15}}, 0x81, 2, 44},
    {50, {{"2", 17, 9}, {S, 59, 15}}, 0x81, 2, 44},
    {51, {{"3", 21, 9}, {S, 59, 15}}, 0x41, 2, 44},
    {52, {{"4", 25, 9}, {S, 59, 15}}, 0x21, 2, 44},
    {53, {{"5", 29, 9}, {S, 59, 15}}, 0x11, 2, 44},
    {54, {{"6", 33, 9}, {S, 59, 15}}, 0x11, 2, 44},
    {55, {{"7", 37, 9}, {S, 8, 15}}, 0x88, 2, 44},
    {56, {{"8", 41, 9}, {S, 8, 15}}, 0x88, 2, 44},
    {57, {{"9", 45, 9}, {S, 8, 15}}, 0x84, 2, 44},
    {58, {{":", 50, 15}, {S, 8, 15}}, 0x82, 2, 43},
    {59, {{";", 7, 9}}, 0x80, 1, 43},
    {61, {{"=", 51, 9}}, 0x01, 1, 44},
    {63, {{"?", 46, 15}, {S, 8, 15}}, 0x84, 2, 43},
    {95, {{"_", 54, 15}, {S, 8, 15}}, 0x81, 2, 0},
    {96, {{"`", 61, 9}, {S, 8, 15}}, 0x81, 2, 0},
    {97, {{"a", 15, 13}}, 0x80, 1, 3},
    {98, {{"b", 33, 15}}, 0x10, 1, 23},
    {99, {{"c", 25, 15}}, 0x20, 1, 19},
    {100, {{"d", 23, 13}}, 0x20, 1, 1},
    {101, {{"e", 22, 11}}, 0x20, 1, 6},
    {102, {{"f", 27, 13}}, 0x10, 1, 1},
    {103, {{"g", 31, 13}}, 0x10, 1, 4},
    {104, {{"h", 35, 13}}, 0x08, 1, 4},
    {105, {{"i", 42, 11}}, 0x04, 1, 6},
    {106, {{"j", 39, 13}}, 0x08, 1, 1},
    {107, {{"k", 43, 13}}, 0x04, 1, 1},
    {108, {{"l", 47, 13}}, 0x02, 1, 2},
    {109, {{"m", 41, 15}}, 0x08, 1, 17},
    {110, {{"n", 37, 15}}, 0x08, 1, 24},
    {111, {{"o", 46, 11}}, 0x02, 1, 8},
    {112, {{"p", 50, 11}}, 0x01, 1, 9},
    {113, {{"q", 14, 11}}, 0x80, 1, 13},
    {114, {{"r", 26, 11}}, 0x10, 1, 5},
    {115, {{"s", 19, 13}}, 0x40, 1, 2},
    {116, {{"t", 30, 11}}, 0x10, 1, 11},
    {117, {{"u", 38, 11}}, 0x08, 1, 5},
    {118, {{"v", 29, 15}}, 0x10, 1, 16},
    {119, {{"w", 18, 11}}, 0x40, 1, 20},
    {120, {{"x", 21, 15}}, 0x40, 1, 20},
    {121, {{"y", 17, 15}}, 0x80, 1, 21},
    {122, {{"z", 34, 11}}, 0x08, 1, 12},
    {130, {{"é", 47, 9}}, 0x02, 1, 35},
    {133, {{"ů", 50, 13}}, 0x01, 1, 3},
    {134, {{"c", 25, 15}, {kAcute, 55, 9}}, 0x11, 2, 0},
    {143, {{"c", 25, 15}, {S, 59, 15}, {kAcute, 55, 9}}, 0x21, 3, 0},
    {144, {{"e", 22, 11}, {S, 59, 15}, {kAcute, 55, 9}}, 0x21, 3, 42},
    {145, {{"l", 47, 13}, {S, 8, 15}, {kAcute, 55, 9}}, 0x83, 3, 0},
    {146, {{"l", 47, 13}, {kAcute, 55, 9}}, 0x03, 2, 0},
    {149, {{"l", 47, 13}, {S, 8, 15}, {kCaron, 57, 9}}, 0x83, 4, 0},
    {150, {{"l", 47, 13}, {S, 8, 15}, {kCaron, 57, 9}}, 0x83, 3, 0},
    {151, {{"s", 19, 13}, {S, 59, 15}, {kAcute, 55, 9}}, 0x41, 3, 0},
    {152, {{"s", 19, 13}, {kAcute, 55, 9}}, 0x41, 2, 0},
    {155, {{"t", 30, 11}, {S, 8, 15}, {S, 59, 15}, {kCaron, 57, 9}}, 0x91, 4, 42},
    {156, {{"t", 30, 11}, {S, 8, 15}, {kCaron, 57, 9}}, 0x91, 3, 41},
    {159, {{"č", 23, 9}}, 0x20, 1, 31},
    {160, {{"á", 39, 9}}, 0x08, 1, 29},
    {161, {{"í", 43, 9}}, 0x04, 1, 32},
    {162, {{"o", 46, 11}, {kAcute, 55, 9}}, 0x03, 2, 41},
    {163, {{"ú", 53, 11}}, 0x01, 1, 13},
    {166, {{"z", 34, 11}, {S, 8, 15}, {kCaron, 57, 9}}, 0x89, 4, 42},
    {167, {{"ž", 31, 9}}, 0x10, 1, 39},
    {171, {{"z", 34, 11}, {kAcute, 55, 9}}, 0x09, 2, 0},
    {172, {{"c", 25, 15}, {S, 8, 15}, {S, 59, 15}, {kCaron, 57, 9}}, 0xA1, 4, 42},
    {181, {{"a", 15, 13}, {S, 59, 15}, {kAcute, 55, 9}}, 0x81, 3, 42},
    {183, {{"e", 22, 11}, {S, 8, 15}, {S, 59, 15}, {kCaron, 57, 9}}, 0xA1, 4, 42},
    {210, {{"d", 23, 13}, {S, 8, 15}, {S, 59, 15}, {kCaron, 57, 9}}, 0xA1, 4, 42},
    {212, {{"d", 23, 13}, {S, 8, 15}, {kCaron, 57, 9}}, 0xA1, 3, 41},
    {213, {{"n", 37, 15}, {S, 8, 15}, {kCaron, 57, 9}}, 0x89, 4, 42},
    {214, {{"i", 42, 11}, {S, 8, 15}, {kAcute, 55, 9}}, 0x85, 3, 42},
    {216, {{"ě", 15, 9}}, 0x80, 1, 36},
    {222, {{"u", 38, 11}, {S, 8, 15}, {S, 59, 15}, {kRing, 9, 9}}, 0x89, 4, 42},
    {224, {{"o", 46, 11}, {S, 8, 15}, {kAcute, 55, 9}}, 0x83, 3, 42},
    {227, {{"n", 37, 15}, {S, 8, 15}, {kAcute, 55, 9}}, 0x89, 3, 0},
    {228, {{"n", 37, 15}, {kAcute, 55, 9}}, 0x09, 2, 0},
    {229, {{"n", 37, 15}, {S, 8, 15}, {kCaron, 57, 9}}, 0x89, 3, 41},
    {230, {{"s", 19, 13}, {S, 8, 15}, {S, 59, 15}, {kCaron, 57, 9}}, 0xC1, 4, 42},
    {231, {{"š", 19, 9}}, 0x40, 1, 34},
    {232, {{"r", 26, 11}, {kAcute, 55, 9}, {S, 59, 15}}, 0x11, 3, 0},
    {233, {{"u", 38, 11}, {S, 8, 15}, {kAcute, 55, 9}}, 0x89, 3, 42},
    {234, {{"r", 26, 11}, {kAcute, 55, 9}}, 0x11, 2, 0},
    {236, {{"ý", 35, 9}}, 0x08, 1, 40},
    {237, {{"y", 17, 15}, {S, 59, 15}, {kAcute, 55, 9}}, 0x81, 3, 42},
    {245, {{"§", 54, 13}}, 0x01, 1, 44},
    {249, {{"¨", 59, 9}}, 0x01, 1, 0},
    {252, {{"r", 26, 11}, {S, 8, 15}, {S, 59, 15}, {kCaron, 57, 9}}, 0x91, 4, 42},
    {253, {{"ř", 27, 9}}, 0x10, 1, 28},
};

// Characters the Czech keyboard cannot type directly: Alt + the code on
// the numeric keypad.
struct CodeRange {
  uint8_t first, last;
};
constexpr CodeRange kAltCodes[] = {
    {35, 35},   {36, 36},   {38, 38},   {39, 39},   {42, 42},   {60, 60},   {62, 62},
    {64, 64},   {91, 94},   {123, 129}, {131, 131}, {132, 132}, {135, 142}, {147, 147},
    {148, 148}, {153, 153}, {154, 154}, {157, 157}, {158, 158}, {164, 164}, {165, 165},
    {168, 170}, {173, 180}, {182, 182}, {184, 209}, {211, 211}, {215, 215}, {217, 221},
    {223, 223}, {225, 225}, {226, 226}, {235, 235}, {238, 244}, {246, 248}, {250, 250},
    {251, 251}, {254, 254}, {255, 255},
};
constexpr KeyMark kAltKey = {'A', 18, 17};
constexpr uint8_t kAsciiBoxColumn = 73, kAsciiBoxRow = 23;
constexpr KeyMark kLeftShift = {'S', 8, 15};
constexpr KeyMark kRightShift = {'S', 59, 15};

uint8_t GlyphByte(const char* utf8) {
  const std::string cp = platform::Cp(utf8);
  return cp.size() == 1 ? static_cast<uint8_t>(cp[0]) : '?';
}

CharInfo FromRow(const Row& row) {
  CharInfo info{};
  info.code = row.code;
  for (int i = 0; i < 4; ++i) {
    const Mark& m = row.marks[i];
    if (m.glyph) info.marks[i] = {GlyphByte(m.glyph), m.column, m.row};
  }
  info.fingers = row.fingers;
  info.strokes = row.strokes;
  info.lesson = row.lesson;
  return info;
}

CharInfo AltCodeEntry(uint8_t code) {
  CharInfo info{};
  info.code = code;
  info.marks[0] = kAltKey;
  // The code in decimal, right-aligned in the three cells of the ASCII box.
  const char digits[3] = {code >= 100 ? static_cast<char>('0' + code / 100) : ' ',
                          code >= 10 ? static_cast<char>('0' + code / 10 % 10) : ' ',
                          static_cast<char>('0' + code % 10)};
  for (int i = 0; i < 3; ++i)
    info.marks[1 + i] = {static_cast<uint8_t>(digits[i]),
                         static_cast<uint8_t>(kAsciiBoxColumn + i), kAsciiBoxRow};
  info.fingers = kRightIndex | kLeftIndex;
  info.strokes = 4;
  info.lesson = 0;
  return info;
}

// A capital is its small letter with the Shift key of the other hand.
CharInfo CapitalEntry(const CharInfo& small, uint8_t code) {
  const bool leftHand = (small.fingers & kLeftHand) != 0;
  CharInfo info{};
  info.code = code;
  info.marks[0] = small.marks[0];
  info.marks[1] = leftHand ? kRightShift : kLeftShift;
  info.fingers = static_cast<uint8_t>(small.fingers | (leftHand ? kRightLittle : kLeftLittle));
  info.strokes = 2;
  info.lesson = leftHand ? 27 : 26;
  return info;
}

CharTable BuildBuiltInTable() {
  CharTable table{};
  for (const CodeRange& range : kAltCodes)
    for (int code = range.first; code <= range.last; ++code)
      table[code] = AltCodeEntry(static_cast<uint8_t>(code));
  for (const Row& row : kListed) table[row.code] = FromRow(row);
  for (int code = 'A'; code <= 'Z'; ++code)
    table[code] = CapitalEntry(table[code + ('a' - 'A')], static_cast<uint8_t>(code));
  return table;
}

}  // namespace

const CharTable& BuiltInCharTable() {
  static const CharTable table = BuildBuiltInTable();
  return table;
}

}  // namespace course_data
