/*
 * Each test builds its own TextScreen, drives it through a window and reads the result back with
 * ReadCell, whose column and row count from 1 over the whole screen rather than the window.
 * GotoXY, WhereX and WhereY work in window positions, so the expected cells are shifted by the
 * window's corner. Row joins the characters of a stretch of cells into a string, which leaves the
 * colours to separate checks of attr.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using platform::Cell;
using platform::TextScreen;

namespace {

std::string Row(const TextScreen& s, int row, int from = 1, int to = 80) {
  std::string out;
  for (int c = from; c <= to; ++c) out += static_cast<char>(s.ReadCell(c, row).ch);
  return out;
}

TEST(TextScreen, PositionsAreRelativeToTheWindow) {
  TextScreen s;
  s.Window(11, 5, 20, 8);
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 1);
  // Window column 3 and row 2 land on screen column 11 + 3 - 1 = 13 and row 5 + 2 - 1 = 6.
  s.GotoXY(3, 2);
  s.Write("ab");
  EXPECT_EQ(s.ReadCell(13, 6).ch, 'a');
  EXPECT_EQ(s.ReadCell(14, 6).ch, 'b');
  EXPECT_EQ(s.WhereX(), 5);
  s.GotoXY(11, 1);  // outside the window: ignored
  EXPECT_EQ(s.WhereX(), 5);
  s.Window(30, 1, 20, 1);  // invalid: ignored
  EXPECT_EQ(s.WindowLeft(), 11);
}

TEST(TextScreen, WritingWrapsAtTheRightEdgeAndScrollsAtTheBottom) {
  TextScreen s;
  s.Window(1, 1, 5, 2);
  s.TextColor(14);
  s.TextBackground(1);
  s.Write("12345");  // fills row 1 exactly: the cursor wraps to row 2
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(s.WhereY(), 2);
  s.Write("abcde");  // the last cell of the window scrolls it
  EXPECT_EQ(Row(s, 1, 1, 5), "abcde");
  EXPECT_EQ(Row(s, 2, 1, 5), "     ");
  // 0x1E is background 1 in the high four bits and colour 14 in the low four.
  EXPECT_EQ(s.ReadCell(1, 2).attr, 0x1E);  // new row in the current colours
  EXPECT_EQ(s.ReadCell(6, 1).ch, ' ');     // outside the window untouched
  EXPECT_EQ(s.WhereY(), 2);
}

TEST(TextScreen, ControlCodesMoveTheCursor) {
  TextScreen s;
  s.Window(3, 3, 10, 4);
  // BS steps back onto the c, which X replaces; CR returns to the window's left edge, screen
  // column 3, where Y replaces the a.
  s.Write("abc\bX\rY\nZ");
  EXPECT_EQ(Row(s, 3, 3, 5), "YbX");
  EXPECT_EQ(s.ReadCell(4, 4).ch, 'Z');  // LF keeps the column
  s.Write("\a");
  EXPECT_EQ(s.bellCount, 1);
  s.WriteLn("q");
  EXPECT_EQ(s.WhereX(), 1);
  EXPECT_EQ(Row(s, 3, 3, 6), " Zq ");  // WriteLn on the last row scrolled
}

TEST(TextScreen, ClearInsertAndDeleteStayInsideTheWindow) {
  TextScreen s;
  for (int r = 1; r <= 25; ++r) s.WriteCell(1, r, Cell{static_cast<uint8_t>('A' + r - 1), 7});
  s.Window(1, 2, 40, 4);
  s.GotoXY(1, 2);
  s.InsLine();
  EXPECT_EQ(s.ReadCell(1, 2).ch, 'B');
  EXPECT_EQ(s.ReadCell(1, 3).ch, ' ');
  EXPECT_EQ(s.ReadCell(1, 4).ch, 'C');  // D fell off the window's bottom
  EXPECT_EQ(s.ReadCell(1, 5).ch, 'E');
  // The cursor is still on screen row 3, the blank one, so deleting it brings C back up from row
  // 4.
  s.DelLine();
  EXPECT_EQ(s.ReadCell(1, 3).ch, 'C');
  s.TextBackground(4);
  s.ClrScr();
  EXPECT_EQ(s.ReadCell(1, 2).attr, 0x47);
  EXPECT_EQ(s.ReadCell(41, 2).attr, 7);
  EXPECT_EQ(s.ReadCell(1, 1).ch, 'A');
  EXPECT_EQ(s.ReadCell(1, 5).ch, 'E');
}

TEST(TextScreen, TextColorKeepsBackgroundAndSetsBlink) {
  TextScreen s;
  s.TextBackground(7);
  // 128 becomes bit 7 of the attribute beside background 7 in bits 4 to 6: 0x80 + 0x70 + 8 = 0xF8.
  s.TextColor(8 + 128);
  EXPECT_EQ(s.TextAttr(), 0xF8);
  s.TextColor(15);
  EXPECT_EQ(s.TextAttr(), 0x7F);
}

TEST(TextScreen, ImageRoundTripsVideoMemoryLayout) {
  uint8_t image[platform::kScreenBytes];
  // Neighbouring bytes differ, so a character swapped with its attribute would show. A row takes
  // 80 * 2 = 160 bytes, which puts row 2 at image[160].
  for (int i = 0; i < platform::kScreenBytes; ++i) image[i] = static_cast<uint8_t>(i * 7);
  TextScreen s;
  s.CopyImage(image);
  EXPECT_EQ(s.ReadCell(2, 1), (Cell{image[2], image[3]}));
  EXPECT_EQ(s.ReadCell(1, 2), (Cell{image[160], image[161]}));
  uint8_t back[platform::kScreenBytes];
  s.SaveImage(back);
  EXPECT_EQ(0, std::memcmp(image, back, sizeof image));
}

}  // namespace
