// How a screen looks, cell by cell: its frames and its texts with their
// attributes, for the tests that pin a screen's look.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/screen.h"

// A single-line frame at screen positions: the attribute of its top and
// left side (corners included) and of its bottom and right side.
struct FrameLook {
  int left, top, right, bottom;
  uint8_t light, dark;
};

inline ::testing::AssertionResult CellIs(const platform::TextScreen& s, int col, int row, uint8_t ch,
                                         uint8_t attr) {
  const platform::Cell c = s.ReadCell(col, row);
  if (c.ch == ch && c.attr == attr) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cell " << col << "," << row << " holds " << int{c.ch} << " in "
                                       << int{c.attr} << ", not " << int{ch} << " in " << int{attr};
}

// Every cell of the frame: glyph and attribute.
inline ::testing::AssertionResult HasFrame(const platform::TextScreen& s, const FrameLook& f) {
  const auto check = [&](int col, int row, uint8_t ch, uint8_t attr) { return CellIs(s, col, row, ch, attr); };
  for (auto r : {check(f.left, f.top, 0xDA, f.light), check(f.left, f.bottom, 0xC0, f.light),
                 check(f.right, f.top, 0xBF, f.dark), check(f.right, f.bottom, 0xD9, f.dark)})
    if (!r) return r;
  for (int col = f.left + 1; col < f.right; ++col) {
    if (auto r = check(col, f.top, 0xC4, f.light); !r) return r;
    if (auto r = check(col, f.bottom, 0xC4, f.dark); !r) return r;
  }
  for (int row = f.top + 1; row < f.bottom; ++row) {
    if (auto r = check(f.left, row, 0xB3, f.light); !r) return r;
    if (auto r = check(f.right, row, 0xB3, f.dark); !r) return r;
  }
  return ::testing::AssertionSuccess();
}

// The code page 852 bytes from (col,row) on, each in attr.
inline ::testing::AssertionResult HasText(const platform::TextScreen& s, int col, int row, std::string_view cp852,
                                          uint8_t attr) {
  for (size_t i = 0; i < cp852.size(); ++i)
    if (auto r = CellIs(s, col + static_cast<int>(i), row, static_cast<uint8_t>(cp852[i]), attr); !r) return r;
  return ::testing::AssertionSuccess();
}
