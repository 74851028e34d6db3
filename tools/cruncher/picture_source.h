// Readable sources of the built-in pictures.
//
// A screen source is text art of the 80x25 screen with a colour layer:
//
//   # comment
//   colour <key> <foreground 0-15> <background 0-7> [blink]
//   text
//   |<80 characters>|        25 rows, UTF-8, each one cell
//   colours
//   |<80 keys>|              25 rows, one colour key per cell
//
// A glyph source is a 128x154 bitmap ('#' on, '.' off) between bars, the
// picture of 16x11 character cells of 8x14 pixels.
#pragma once
#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

namespace cruncher {

using ScreenImage = std::array<platform::Cell, platform::kScreenCols * platform::kScreenRows>;

constexpr int kGlyphCols = 16;
constexpr int kGlyphRows = 11;
constexpr int kGlyphHeight = 14;
constexpr int kGlyphBytes = kGlyphCols * kGlyphRows * kGlyphHeight;  // 2464

struct SourceError : std::runtime_error {
  SourceError(int line, const std::string& what);
};

ScreenImage ParseScreenSource(std::string_view text);
// The glyphs in code order (cell (c, r) is glyph 16r + c), 14 bytes each,
// most significant bit leftmost.
std::vector<uint8_t> ParseGlyphSource(std::string_view text);

}  // namespace cruncher
