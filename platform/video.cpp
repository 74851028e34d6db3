#include "platform/video.h"

#include "platform/cp852.h"

namespace platform {

const std::array<uint8_t, 16> kStandardPalette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                   56, 57, 58, 59, 60, 61, 62, 63};

Rgb6 StandardDac(int index) {
  // The 64 EGA colours rgbRGB; the registers above 63 repeat them.
  const int i = index & 63;
  auto level = [i](int primaryBit, int secondaryBit) {
    return static_cast<uint8_t>(((i >> primaryBit) & 1) * 42 + ((i >> secondaryBit) & 1) * 21);
  };
  return Rgb6{level(2, 5), level(1, 4), level(0, 3)};
}

void VideoAdapter::SetTextMode3() {
  palette = kStandardPalette;
  for (int i = 0; i < 256; ++i) dac[i] = StandardDac(i);
  border = 0;
  blink = true;
  font = FontKind::Adapter;
  pictureInBlock3 = false;
  cursorVisible = true;
  cursorStart = scanLines == 350 ? 11 : 13;
  cursorEnd = cursorStart + 1;
}

void VideoAdapter::LoadPicture(const uint8_t* glyphs176x14) {
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = glyphs176x14[i];
  for (int g = 0; g < 176; ++g) pictureGlyphs[g] = GlyphFromBitmap(&picture[g * 14]);
  pictureInBlock3 = true;
}

void VideoAdapter::LoadProgramFont() {
  font = FontKind::Program;
  pictureInBlock3 = false;
}

char32_t VideoAdapter::GlyphOf(uint8_t ch, uint8_t attr) const {
  if (pictureInBlock3 && ch >= 80 && (attr & 0x0F) < 8) return pictureGlyphs[ch - 80];
  return font == FontKind::Program ? ProgramGlyph(ch) : AdapterGlyph(ch);
}

char32_t GlyphFromBitmap(const uint8_t* rows14) {
  // Quadrant blocks: a quadrant (4x7 pixels) is lit when a third of it is.
  static constexpr char32_t kQuadrants[16] = {
      U' ',    0x2598, 0x259D, 0x2580, 0x2596, 0x258C, 0x259E, 0x259B,
      0x2597,  0x259A, 0x2590, 0x259C, 0x2584, 0x2599, 0x259F, 0x2588,
  };
  int lit[4] = {0, 0, 0, 0};
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 8; ++x)
      if (rows14[y] & (0x80 >> x)) ++lit[(y >= 7 ? 2 : 0) + (x >= 4 ? 1 : 0)];
  int mask = 0;
  for (int q = 0; q < 4; ++q)
    if (lit[q] * 3 >= 28) mask |= 1 << q;
  return kQuadrants[mask];
}

}  // namespace platform
