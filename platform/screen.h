// The 80x25 colour text screen with a CRT-style text window.
#pragma once
#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

namespace platform {

constexpr int kScreenCols = 80;
constexpr int kScreenRows = 25;
constexpr int kScreenBytes = kScreenCols * kScreenRows * 2;  // 4000

// The cells changed since a renderer last took the changes: a bit per
// cell, so that the renderer visits those cells and no others.
class ScreenChanges {
 public:
  ScreenChanges() { Clear(); }
  void Clear() { bits_.fill(0); }
  void Mark(int col0, int row0) { bits_[row0 * kWords + col0 / 64] |= uint64_t{1} << (col0 % 64); }
  void MarkAll() {
    for (int row = 0; row < kScreenRows; ++row)
      for (int col = 0; col < kScreenCols; ++col) Mark(col, row);
  }
  // Calls visit(i) for every changed cell, i = row * kScreenCols + col
  // (0-based), in reading order.
  template <typename Visit>
  void ForEach(Visit visit) const {
    for (int row = 0; row < kScreenRows; ++row)
      for (int w = 0; w < kWords; ++w)
        for (uint64_t m = bits_[row * kWords + w]; m != 0; m &= m - 1)
          visit(row * kScreenCols + w * 64 + std::countr_zero(m));
  }

 private:
  static constexpr int kWords = (kScreenCols + 63) / 64;  // per row
  std::array<uint64_t, kScreenRows * kWords> bits_;
};

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;  // low nibble foreground, bits 4-6 background, bit 7 blink
  bool operator==(const Cell&) const = default;
};

// Positions given to GotoXY and returned by WhereX/WhereY are 1-based and
// relative to the window; ReadCell/WriteCell take absolute 1-based screen
// positions. Writing a character at the window's right edge wraps to the
// next row, and wrapping or a line feed on the window's last row scrolls
// the window up by one row.
class TextScreen {
 public:
  TextScreen();

  void Window(int left, int top, int right, int bottom);  // ignored if invalid
  void FullWindow() { Window(1, 1, kScreenCols, kScreenRows); }
  int WindowLeft() const { return winLeft_; }
  int WindowTop() const { return winTop_; }
  int WindowRight() const { return winRight_; }
  int WindowBottom() const { return winBottom_; }

  void GotoXY(int x, int y);  // ignored outside the window
  int WhereX() const { return curX_ - winLeft_ + 1; }
  int WhereY() const { return curY_ - winTop_ + 1; }
  int CursorCol() const { return curX_; }  // absolute, 1-based
  int CursorRow() const { return curY_; }

  // Foreground 0..15, plus 128 for blink (Pascal's TextColor).
  void TextColor(int colour);
  // Background 0..7 (Pascal's TextBackground).
  void TextBackground(int colour);
  uint8_t TextAttr() const { return attr_; }
  void SetTextAttr(uint8_t a) { attr_ = a; }

  // Writes CP852 bytes. 13 returns to the window's left edge, 10 moves
  // down a row (scrolling at the bottom), 8 moves left within the row,
  // 7 is left to the caller (it is counted in bellCount). Every other code
  // is written as a character.
  void Write(std::string_view cp852);
  void WriteChar(uint8_t ch);
  void WriteLn(std::string_view cp852 = {});  // Write, then CR LF

  // The state after a video mode set: full window, colour 7 on 0, empty.
  void Reset();
  void ClrScr();  // window in the current attribute, cursor to (1,1)
  void ClrEol();  // from the cursor to the window's right edge
  void InsLine(); // inserts a blank row at the cursor's row of the window
  void DelLine();

  Cell ReadCell(int col, int row) const;
  void WriteCell(int col, int row, Cell c);

  // Raw video memory image: 2000 pairs of (character, attribute), row by
  // row from the top-left.
  void CopyImage(const uint8_t* image4000);
  void SaveImage(uint8_t* image4000) const;

  const std::array<Cell, kScreenCols * kScreenRows>& Cells() const { return cells_; }
  // Bumped on every change, so a renderer can skip unchanged frames.
  uint64_t Revision() const { return revision_; }
  // Bumped when the screen is replaced as a whole (reset, cleared whole,
  // a whole image copied in), so a renderer can start from clean cells.
  uint64_t Generation() const { return generation_; }
  int bellCount = 0;
  // The cells changed since TakeChanges, so that a renderer looks only at
  // those.
  const ScreenChanges& Changes() const { return changes_; }
  void TakeChanges() { changes_.Clear(); }

 private:
  void NewLine();
  void ScrollUp();
  // Writes a cell; one written with the value it holds has not changed.
  void Put(int col, int row, Cell c) {
    Cell& at = cells_[(row - 1) * kScreenCols + (col - 1)];
    if (at == c) return;
    at = c;
    changes_.Mark(col - 1, row - 1);
  }
  const Cell& Get(int col, int row) const { return cells_[(row - 1) * kScreenCols + (col - 1)]; }

  std::array<Cell, kScreenCols * kScreenRows> cells_{};
  int winLeft_ = 1, winTop_ = 1, winRight_ = kScreenCols, winBottom_ = kScreenRows;
  int curX_ = 1, curY_ = 1;
  uint8_t attr_ = 7;
  uint64_t revision_ = 0;
  uint64_t generation_ = 0;
  ScreenChanges changes_;
};

}  // namespace platform
