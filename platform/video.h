// The colour adapter's state: what the terminal must show for a cell.
#pragma once
#include <array>
#include <cstdint>

namespace platform {

struct Rgb6 {  // one DAC register, each component 0..63
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb6&) const = default;
};

enum class FontKind : uint8_t { Adapter, Program };

struct VideoAdapter {
  VideoAdapter() { SetTextMode3(); }

  std::array<uint8_t, 16> palette{};  // palette register -> DAC index (0..63)
  std::array<Rgb6, 256> dac{};
  uint8_t border = 0;  // DAC index shown around the text area
  bool blink = true;   // false: attribute bit 7 gives bright backgrounds
  FontKind font = FontKind::Adapter;  // glyphs of block 0
  // Block 3 holds the picture at codes 80..255, shown for foregrounds 0..7.
  bool pictureInBlock3 = false;
  std::array<uint8_t, 176 * 14> picture{};  // 8x14 glyphs, MSB leftmost
  std::array<char32_t, 176> pictureGlyphs{};  // their terminal stand-ins
  int scanLines = 400;   // 350 or 400
  bool cursorVisible = true;
  uint8_t cursorStart = 13, cursorEnd = 14;

  // Text mode 3: standard palette and DAC, blinking on, adapter font
  // (Platform::SetTextMode3 also resets the screen).
  void SetTextMode3();
  // Loads the picture into block 3 (LoadPictureFont).
  void LoadPicture(const uint8_t* glyphs176x14);
  // Loads the program font into blocks 0 and 3 (drops the picture).
  void LoadProgramFont();

  // Everything the screen's look depends on: the back ends compare it to
  // tell whether the adapter changed.
  bool operator==(const VideoAdapter& o) const {
    return palette == o.palette && dac == o.dac && border == o.border && blink == o.blink && font == o.font &&
           pictureInBlock3 == o.pictureInBlock3 && picture == o.picture && cursorVisible == o.cursorVisible;
  }

  // The colour the screen shows for text colour c (0..15).
  Rgb6 ColourOf(int c) const { return dac[palette[c & 15] & 0xFF]; }
  // The character a cell shows, given the fonts loaded.
  char32_t GlyphOf(uint8_t ch, uint8_t attr) const;
};

// Standard EGA/VGA values for mode 3.
extern const std::array<uint8_t, 16> kStandardPalette;
Rgb6 StandardDac(int index);
// A Unicode block character that approximates an 8x14 glyph bitmap.
char32_t GlyphFromBitmap(const uint8_t* rows14);

}  // namespace platform
