// The built-in character table against the rows, rules and code lists of
// the Czech keyboard, written out here independently of the program.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "course_data/char_table.h"

namespace {

using course_data::BuiltInCharTable;
using course_data::CharInfo;
using course_data::KeyMark;

struct ExpectedRow {
  int code;
  // Glyph, column and row of each key to show. A row may list fewer than four marks; the rest are
  // zero, and a glyph of 0 makes a mark empty.
  KeyMark marks[4];
  // In fingers each finger has a bit, as the home keys show: a 0x80, s 0x40, d 0x20 and f 0x10 for
  // the left hand, j 0x08, k 0x04, l 0x02 and ů 0x01 for the right. The strokes can outnumber the
  // marks: ľ and Ľ share the same three marks but take 3 and 4 strokes, because the left Shift,
  // marked once, is pressed for the caron and again for the capital.
  int fingers, strokes, lesson;
};

// Serves both the failure messages and the comparison in Same, so a field added to CharInfo is
// tested only once it is printed here as well.
std::string Describe(const CharInfo& e) {
  std::string s = "code " + std::to_string(e.code) + " marks";
  // Glyphs are printed as numbers, which keeps raw code page 852 bytes out of the messages.
  for (const KeyMark& m : e.marks)
    s += " (" + std::to_string(m.glyph) + " " + std::to_string(m.column) + "," + std::to_string(m.row) + ")";
  s += " fingers " + std::to_string(e.fingers) + " strokes " + std::to_string(e.strokes) +
       " lesson " + std::to_string(e.lesson);
  return s;
}

// Narrows the plain ints of a row to the bytes of the table. The numbers in a row must lie in 0 to
// 255: 0x181 would wrap to 0x81 and could then match by accident.
CharInfo FromExpected(const ExpectedRow& r) {
  CharInfo e{};
  e.code = static_cast<uint8_t>(r.code);
  for (int i = 0; i < 4; ++i) e.marks[i] = r.marks[i];
  e.fingers = static_cast<uint8_t>(r.fingers);
  e.strokes = static_cast<uint8_t>(r.strokes);
  e.lesson = static_cast<uint8_t>(r.lesson);
  return e;
}

// Compares by description, so whenever a check fails, the two printed texts differ in the field
// that is wrong.
bool Same(const CharInfo& a, const CharInfo& b) { return Describe(a) == Describe(b); }

// Glyphs are code page 852 bytes: 219 full block, 239 acute, 243 caron,
// 248 ring, 83 the S of Shift.
const ExpectedRow kListedRows[] = {
    {32, {{219, 35, 17}, {219, 36, 17}, {219, 37, 17}, {219, 38, 17}}, 0x00, 1, 0},  // blank
    {33, {{33, 56, 13}, {83, 8, 15}}, 0x81, 2, 43},  // !
    {34, {{34, 52, 13}, {83, 8, 15}}, 0x81, 2, 43},  // double quote
    {37, {{37, 53, 9}, {83, 8, 15}}, 0x81, 2, 44},  // %
    {40, {{40, 59, 11}, {83, 8, 15}}, 0x81, 2, 43},  // (
    {41, {{41, 57, 11}}, 0x01, 1, 43},  // )
    {43, {{43, 11, 9}}, 0x80, 1, 44},  // +
    {44, {{44, 44, 15}}, 0x04, 1, 6},  // ,
    {45, {{45, 52, 15}}, 0x01, 1, 20},  // -
    {46, {{46, 48, 15}}, 0x02, 1, 8},  // .
    {47, {{47, 55, 11}, {83, 8, 15}}, 0x81, 2, 43},  // /
    {48, {{48, 49, 9}, {83, 8, 15}}, 0x82, 2, 44},  // 0
    {49, {{49, 13, 9}, {83, 59, 15}}, 0x81, 2, 44},  // 1
    {50, {{50, 17, 9}, {83, 59, 15}}, 0x81, 2, 44},  // 2
    {51, {{51, 21, 9}, {83, 59, 15}}, 0x41, 2, 44},  // 3
    {52, {{52, 25, 9}, {83, 59, 15}}, 0x21, 2, 44},  // 4
    {53, {{53, 29, 9}, {83, 59, 15}}, 0x11, 2, 44},  // 5
    {54, {{54, 33, 9}, {83, 59, 15}}, 0x11, 2, 44},  // 6
    {55, {{55, 37, 9}, {83, 8, 15}}, 0x88, 2, 44},  // 7
    {56, {{56, 41, 9}, {83, 8, 15}}, 0x88, 2, 44},  // 8
    {57, {{57, 45, 9}, {83, 8, 15}}, 0x84, 2, 44},  // 9
    {58, {{58, 50, 15}, {83, 8, 15}}, 0x82, 2, 43},  // :
    {59, {{59, 7, 9}}, 0x80, 1, 43},  // ;
    {61, {{61, 51, 9}}, 0x01, 1, 44},  // =
    {63, {{63, 46, 15}, {83, 8, 15}}, 0x84, 2, 43},  // ?
    {95, {{95, 54, 15}, {83, 8, 15}}, 0x81, 2, 0},  // _
    {96, {{96, 61, 9}, {83, 8, 15}}, 0x81, 2, 0},  // grave accent
    {97, {{97, 15, 13}}, 0x80, 1, 3},  // a
    {98, {{98, 33, 15}}, 0x10, 1, 23},  // b
    {99, {{99, 25, 15}}, 0x20, 1, 19},  // c
    {100, {{100, 23, 13}}, 0x20, 1, 1},  // d
    {101, {{101, 22, 11}}, 0x20, 1, 6},  // e
    {102, {{102, 27, 13}}, 0x10, 1, 1},  // f
    {103, {{103, 31, 13}}, 0x10, 1, 4},  // g
    {104, {{104, 35, 13}}, 0x08, 1, 4},  // h
    {105, {{105, 42, 11}}, 0x04, 1, 6},  // i
    {106, {{106, 39, 13}}, 0x08, 1, 1},  // j
    {107, {{107, 43, 13}}, 0x04, 1, 1},  // k
    {108, {{108, 47, 13}}, 0x02, 1, 2},  // l
    {109, {{109, 41, 15}}, 0x08, 1, 17},  // m
    {110, {{110, 37, 15}}, 0x08, 1, 24},  // n
    {111, {{111, 46, 11}}, 0x02, 1, 8},  // o
    {112, {{112, 50, 11}}, 0x01, 1, 9},  // p
    {113, {{113, 14, 11}}, 0x80, 1, 13},  // q
    {114, {{114, 26, 11}}, 0x10, 1, 5},  // r
    {115, {{115, 19, 13}}, 0x40, 1, 2},  // s
    {116, {{116, 30, 11}}, 0x10, 1, 11},  // t
    {117, {{117, 38, 11}}, 0x08, 1, 5},  // u
    {118, {{118, 29, 15}}, 0x10, 1, 16},  // v
    {119, {{119, 18, 11}}, 0x40, 1, 20},  // w
    {120, {{120, 21, 15}}, 0x40, 1, 20},  // x
    {121, {{121, 17, 15}}, 0x80, 1, 21},  // y
    {122, {{122, 34, 11}}, 0x08, 1, 12},  // z
    {130, {{130, 47, 9}}, 0x02, 1, 35},  // é
    {133, {{133, 50, 13}}, 0x01, 1, 3},  // ů
    {134, {{99, 25, 15}, {239, 55, 9}}, 0x11, 2, 0},  // ć
    {143, {{99, 25, 15}, {83, 59, 15}, {239, 55, 9}}, 0x21, 3, 0},  // Ć
    {144, {{101, 22, 11}, {83, 59, 15}, {239, 55, 9}}, 0x21, 3, 42},  // É
    {145, {{108, 47, 13}, {83, 8, 15}, {239, 55, 9}}, 0x83, 3, 0},  // Ĺ
    {146, {{108, 47, 13}, {239, 55, 9}}, 0x03, 2, 0},  // ĺ
    {149, {{108, 47, 13}, {83, 8, 15}, {243, 57, 9}}, 0x83, 4, 0},  // Ľ
    {150, {{108, 47, 13}, {83, 8, 15}, {243, 57, 9}}, 0x83, 3, 0},  // ľ
    {151, {{115, 19, 13}, {83, 59, 15}, {239, 55, 9}}, 0x41, 3, 0},  // Ś
    {152, {{115, 19, 13}, {239, 55, 9}}, 0x41, 2, 0},  // ś
    {155, {{116, 30, 11}, {83, 8, 15}, {83, 59, 15}, {243, 57, 9}}, 0x91, 4, 42},  // Ť
    {156, {{116, 30, 11}, {83, 8, 15}, {243, 57, 9}}, 0x91, 3, 41},  // ť
    {159, {{159, 23, 9}}, 0x20, 1, 31},  // č
    {160, {{160, 39, 9}}, 0x08, 1, 29},  // á
    {161, {{161, 43, 9}}, 0x04, 1, 32},  // í
    {162, {{111, 46, 11}, {239, 55, 9}}, 0x03, 2, 41},  // ó
    {163, {{163, 53, 11}}, 0x01, 1, 13},  // ú
    {166, {{122, 34, 11}, {83, 8, 15}, {243, 57, 9}}, 0x89, 4, 42},  // Ž
    {167, {{167, 31, 9}}, 0x10, 1, 39},  // ž
    {171, {{122, 34, 11}, {239, 55, 9}}, 0x09, 2, 0},  // ź
    {172, {{99, 25, 15}, {83, 8, 15}, {83, 59, 15}, {243, 57, 9}}, 0xA1, 4, 42},  // Č
    {181, {{97, 15, 13}, {83, 59, 15}, {239, 55, 9}}, 0x81, 3, 42},  // Á
    {183, {{101, 22, 11}, {83, 8, 15}, {83, 59, 15}, {243, 57, 9}}, 0xA1, 4, 42},  // Ě
    {210, {{100, 23, 13}, {83, 8, 15}, {83, 59, 15}, {243, 57, 9}}, 0xA1, 4, 42},  // Ď
    {212, {{100, 23, 13}, {83, 8, 15}, {243, 57, 9}}, 0xA1, 3, 41},  // ď
    {213, {{110, 37, 15}, {83, 8, 15}, {243, 57, 9}}, 0x89, 4, 42},  // Ň
    {214, {{105, 42, 11}, {83, 8, 15}, {239, 55, 9}}, 0x85, 3, 42},  // Í
    {216, {{216, 15, 9}}, 0x80, 1, 36},  // ě
    {222, {{117, 38, 11}, {83, 8, 15}, {83, 59, 15}, {248, 9, 9}}, 0x89, 4, 42},  // Ů
    {224, {{111, 46, 11}, {83, 8, 15}, {239, 55, 9}}, 0x83, 3, 42},  // Ó
    {227, {{110, 37, 15}, {83, 8, 15}, {239, 55, 9}}, 0x89, 3, 0},  // Ń
    {228, {{110, 37, 15}, {239, 55, 9}}, 0x09, 2, 0},  // ń
    {229, {{110, 37, 15}, {83, 8, 15}, {243, 57, 9}}, 0x89, 3, 41},  // ň
    {230, {{115, 19, 13}, {83, 8, 15}, {83, 59, 15}, {243, 57, 9}}, 0xC1, 4, 42},  // Š
    {231, {{231, 19, 9}}, 0x40, 1, 34},  // š
    {232, {{114, 26, 11}, {239, 55, 9}, {83, 59, 15}}, 0x11, 3, 0},  // Ŕ
    {233, {{117, 38, 11}, {83, 8, 15}, {239, 55, 9}}, 0x89, 3, 42},  // Ú
    {234, {{114, 26, 11}, {239, 55, 9}}, 0x11, 2, 0},  // ŕ
    {236, {{236, 35, 9}}, 0x08, 1, 40},  // ý
    {237, {{121, 17, 15}, {83, 59, 15}, {239, 55, 9}}, 0x81, 3, 42},  // Ý
    {245, {{245, 54, 13}}, 0x01, 1, 44},  // §
    {249, {{249, 59, 9}}, 0x01, 1, 0},  // ¨
    {252, {{114, 26, 11}, {83, 8, 15}, {83, 59, 15}, {243, 57, 9}}, 0x91, 4, 42},  // Ř
    {253, {{253, 27, 9}}, 0x10, 1, 28},  // ř

};

// Characters typed as Alt + their code on the numeric keypad.
const int kAltCodes[] = {
    35,  36,  38,  39,  42,  60,  62,  64,  91,  92,  93,  94,  123, 124, 125, 126, 127,
    128, 129, 131, 132, 135, 136, 137, 138, 139, 140, 141, 142, 147, 148, 153, 154, 157,
    158, 164, 165, 168, 169, 170, 173, 174, 175, 176, 177, 178, 179, 180, 182, 184, 185,
    186, 187, 188, 189, 190, 191, 192, 193, 194, 195, 196, 197, 198, 199, 200, 201, 202,
    203, 204, 205, 206, 207, 208, 209, 211, 215, 217, 218, 219, 220, 221, 223, 225, 226,
    235, 238, 239, 240, 241, 242, 243, 244, 246, 247, 248, 250, 251, 254, 255,
};

TEST(BuiltInCharTable, ListedCharactersMatchTheirRows) {
  const auto& table = BuiltInCharTable();
  // Each row is looked up by its own code, so the order of the list does not matter. A character
  // missing from the list goes unnoticed here; the count in the last test catches it.
  for (const ExpectedRow& row : kListedRows) {
    const CharInfo expected = FromExpected(row);
    EXPECT_TRUE(Same(table[row.code], expected))
        << "got      " << Describe(table[row.code]) << "\nexpected " << Describe(expected);
  }
}

TEST(BuiltInCharTable, AltCodesAreTheAltKeyAndTheDigitsInTheAsciiBox) {
  const auto& table = BuiltInCharTable();
  // Fixes the length of the list, since a code dropped from it would simply not be visited by the
  // loop.
  ASSERT_EQ(std::size(kAltCodes), 100u);
  for (int code : kAltCodes) {
    // Pads the code to three characters, one for each digit mark. One blank is enough because the
    // smallest code in the list is 35: it becomes a blank, 3 and 5 at columns 73 to 75, while 255
    // becomes 2, 5 and 5.
    const std::string digits = (code < 100 ? " " : "") + std::to_string(code);
    // Four strokes are expected for two-digit codes too, although their first digit mark is a
    // blank.
    const CharInfo expected = FromExpected(
        {code,
         {{'A', 18, 17},
          {static_cast<uint8_t>(digits[0]), 73, 23},
          {static_cast<uint8_t>(digits[1]), 74, 23},
          {static_cast<uint8_t>(digits[2]), 75, 23}},
         0x18, 4, 0});
    EXPECT_TRUE(Same(table[code], expected))
        << "got      " << Describe(table[code]) << "\nexpected " << Describe(expected);
  }
  // A code below 100 shows a leading blank, one above 99 three digits.
  EXPECT_EQ(table['#'].marks[1].glyph, ' ');
  EXPECT_EQ(table['#'].marks[2].glyph, '3');
  EXPECT_EQ(table[255].marks[1].glyph, '2');
}

TEST(BuiltInCharTable, CapitalsAreTheSmallLetterWithTheOtherHandsShift) {
  const auto& table = BuiltInCharTable();
  for (int code = 'A'; code <= 'Z'; ++code) {
    // In ASCII a small letter lies 32 above its capital. Its entry comes from the table under test
    // and is itself checked by the test of the listed rows; this loop checks only how the capital
    // follows from it.
    const CharInfo& small = table[code + 32];
    // The high half of fingers belongs to the left hand. A letter typed with it takes the right
    // Shift at column 59, bit 0x01 and lesson 27; a right-hand letter takes the left Shift at
    // column 8, bit 0x80 and lesson 26. So z, with 0x08, gives Z the fingers 0x88.
    const bool leftHand = (small.fingers & 0xF0) != 0;
    const CharInfo expected = FromExpected(
        {code,
         {small.marks[0], leftHand ? KeyMark{'S', 59, 15} : KeyMark{'S', 8, 15}},
         small.fingers | (leftHand ? 0x01 : 0x80), 2, leftHand ? 27 : 26});
    EXPECT_TRUE(Same(table[code], expected))
        << "got      " << Describe(table[code]) << "\nexpected " << Describe(expected);
  }
  // Two written out: a left-hand and a right-hand letter.
  EXPECT_TRUE(Same(table['A'], FromExpected({'A', {{'a', 15, 13}, {'S', 59, 15}}, 0x81, 2, 27})));
  // These two rows take nothing from the table, so a wrong small letter fails here even if its
  // capital is wrong in the same way.
  EXPECT_TRUE(Same(table['J'], FromExpected({'J', {{'j', 39, 13}, {'S', 8, 15}}, 0x88, 2, 26})));
}

TEST(BuiltInCharTable, EveryPrintableCodeHasExactlyOneDefinitionAndControlCodesNone) {
  std::set<int> defined;
  // The second part of what insert returns is false for a code already in the set, so a code that
  // stands twice in a list or in two groups is reported by its number.
  for (const ExpectedRow& row : kListedRows) EXPECT_TRUE(defined.insert(row.code).second) << row.code;
  for (int code : kAltCodes) EXPECT_TRUE(defined.insert(code).second) << code;
  for (int code = 'A'; code <= 'Z'; ++code) EXPECT_TRUE(defined.insert(code).second) << code;
  // With 32 as the smallest and none above 255, 224 different codes can only be 32 to 255 without
  // a gap, as 256 - 32 = 224. Up to here only the lists are checked; the table itself follows.
  EXPECT_EQ(defined.size(), 224u);
  EXPECT_EQ(*defined.begin(), 32);

  const auto& table = BuiltInCharTable();
  const CharInfo zero{};
  // The code field has to be zero as well: entry 5 holds code 0, not 5.
  for (int code = 0; code < 32; ++code) EXPECT_TRUE(Same(table[code], zero)) << code;
  for (int code = 32; code < 256; ++code) {
    // From 32 on, an entry's code must equal its index.
    EXPECT_EQ(table[code].code, code);
    EXPECT_GE(table[code].strokes, 1) << code;
    EXPECT_LE(table[code].strokes, 4) << code;
    // Empty marks come after the others.
    bool emptySeen = false;
    // The used marks must stand at the front, so that a reader of the table can stop at the first
    // empty one. For é only the first mark is used and the other three are empty.
    for (const KeyMark& m : table[code].marks) {
      if (m.glyph == 0) emptySeen = true;
      else EXPECT_FALSE(emptySeen) << "mark after an empty one in " << code;
    }
  }
}

}  // namespace
