// The built-in pictures, generated from the sources in shell/pictures/.
#pragma once
#include <cstdint>
#include <span>

namespace kit {

// Crunched full-screen pictures (see Uncrunch).
std::span<const uint8_t> SplashPicture();
std::span<const uint8_t> ProgressPicture();
std::span<const uint8_t> HardwareTestPicture();
std::span<const uint8_t> HallOfFamePicture();

// The 176 glyphs of 8x14 pixels that LoadPictureFont puts at codes 80-255:
// a picture of 16x11 cells, cell (c, r) being glyph 16r + c.
std::span<const uint8_t> PictureGlyphs();

}  // namespace kit
