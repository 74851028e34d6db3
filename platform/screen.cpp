#include "platform/screen.h"

#include <algorithm>
#include <cstring>

namespace platform {

TextScreen::TextScreen() { Reset(); }

void TextScreen::Reset() {
  winLeft_ = 1, winTop_ = 1, winRight_ = kScreenCols, winBottom_ = kScreenRows;
  attr_ = 7;
  cells_.fill(Cell{' ', 7});
  changes_.MarkAll();
  curX_ = 1, curY_ = 1;
  ++revision_;
  ++generation_;
}

void TextScreen::Window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > kScreenCols || bottom > kScreenRows || left > right ||
      top > bottom)
    return;
  winLeft_ = left, winTop_ = top, winRight_ = right, winBottom_ = bottom;
  curX_ = left, curY_ = top;
}

void TextScreen::GotoXY(int x, int y) {
  const int col = winLeft_ + x - 1, row = winTop_ + y - 1;
  if (x < 1 || y < 1 || col > winRight_ || row > winBottom_) return;
  curX_ = col, curY_ = row;
}

void TextScreen::TextColor(int colour) {
  attr_ = static_cast<uint8_t>((attr_ & 0x70) | (colour & 0x0F) | (colour > 15 ? 0x80 : 0));
}

void TextScreen::TextBackground(int colour) {
  attr_ = static_cast<uint8_t>((attr_ & 0x8F) | ((colour & 7) << 4));
}

void TextScreen::ScrollUp() {
  for (int row = winTop_; row < winBottom_; ++row)
    for (int col = winLeft_; col <= winRight_; ++col) Put(col, row, Get(col, row + 1));
  for (int col = winLeft_; col <= winRight_; ++col) Put(col, winBottom_, Cell{' ', attr_});
  ++revision_;
}

void TextScreen::NewLine() {
  if (curY_ < winBottom_)
    ++curY_;
  else
    ScrollUp();
}

void TextScreen::WriteChar(uint8_t ch) {
  switch (ch) {
    case 7:
      ++bellCount;
      return;
    case 8:
      if (curX_ > winLeft_) --curX_;
      return;
    case 10:
      NewLine();
      return;
    case 13:
      curX_ = winLeft_;
      return;
    default:
      break;
  }
  Put(curX_, curY_, Cell{ch, attr_});
  ++revision_;
  if (++curX_ > winRight_) {
    curX_ = winLeft_;
    NewLine();
  }
}

void TextScreen::Write(std::string_view cp852) {
  for (char ch : cp852) WriteChar(static_cast<uint8_t>(ch));
}

void TextScreen::WriteLn(std::string_view cp852) {
  Write(cp852);
  curX_ = winLeft_;
  NewLine();
}

void TextScreen::ClrScr() {
  for (int row = winTop_; row <= winBottom_; ++row)
    for (int col = winLeft_; col <= winRight_; ++col) Put(col, row, Cell{' ', attr_});
  curX_ = winLeft_, curY_ = winTop_;
  ++revision_;
  if (winLeft_ == 1 && winTop_ == 1 && winRight_ == kScreenCols && winBottom_ == kScreenRows) ++generation_;
}

void TextScreen::ClrEol() {
  for (int col = curX_; col <= winRight_; ++col) Put(col, curY_, Cell{' ', attr_});
  ++revision_;
}

void TextScreen::InsLine() {
  for (int row = winBottom_; row > curY_; --row)
    for (int col = winLeft_; col <= winRight_; ++col) Put(col, row, Get(col, row - 1));
  for (int col = winLeft_; col <= winRight_; ++col) Put(col, curY_, Cell{' ', attr_});
  ++revision_;
}

void TextScreen::DelLine() {
  for (int row = curY_; row < winBottom_; ++row)
    for (int col = winLeft_; col <= winRight_; ++col) Put(col, row, Get(col, row + 1));
  for (int col = winLeft_; col <= winRight_; ++col) Put(col, winBottom_, Cell{' ', attr_});
  ++revision_;
}

Cell TextScreen::ReadCell(int col, int row) const {
  if (col < 1 || row < 1 || col > kScreenCols || row > kScreenRows) return Cell{};
  return cells_[(row - 1) * kScreenCols + (col - 1)];
}

void TextScreen::WriteCell(int col, int row, Cell c) {
  if (col < 1 || row < 1 || col > kScreenCols || row > kScreenRows) return;
  Put(col, row, c);
  ++revision_;
}

void TextScreen::CopyImage(const uint8_t* image4000) {
  for (size_t i = 0; i < cells_.size(); ++i) cells_[i] = Cell{image4000[2 * i], image4000[2 * i + 1]};
  changes_.MarkAll();
  ++revision_;
  ++generation_;
}

void TextScreen::SaveImage(uint8_t* image4000) const {
  for (size_t i = 0; i < cells_.size(); ++i) {
    image4000[2 * i] = cells_[i].ch;
    image4000[2 * i + 1] = cells_[i].attr;
  }
}

}  // namespace platform
