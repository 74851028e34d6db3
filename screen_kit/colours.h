// The six screen colours of the course and the palette values that the
// configuration maps them to.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/video.h"

namespace kit {

// The six colour roles; the configured palette decides what they look like.
inline constexpr int LGR = 7;   // background of nearly every screen
inline constexpr int DGR = 8;   // pictures, frames' dark side, finished gauges, limits
inline constexpr int WHT = 15;  // frames' light side, what to type now, correct input
inline constexpr int BLK = 0;   // model text, live values
inline constexpr int LRD = 12;  // a value beyond its limit, a corrected character
inline constexpr int RED = 4;   // a wrong key, the Backspace key to press

// The attribute of a foreground on a background colour.
constexpr uint8_t Attr(int fg, int bg) { return static_cast<uint8_t>((bg << 4) | fg); }

// The text colours in the configuration's order.
constexpr std::array<int, 6> kRoleColour = {LGR, DGR, WHT, BLK, LRD, RED};
// Their standard EGA palette entries, the configuration's defaults.
constexpr std::array<uint8_t, 6> kDefaultPaletteValue = {7, 56, 63, 0, 60, 4};

struct ScreenColours {
  std::array<uint8_t, 6> paletteValue = kDefaultPaletteValue;
  // What the adapter shows for each palette value (0-63 each), read back
  // from the DAC after the palette was applied; the splash fades to these.
  std::array<platform::Rgb6, 6> shown{};
};

// The defaults with the colours of the standard DAC.
ScreenColours DefaultScreenColours();

// Points the palette registers of the six colours at their palette values.
void ApplyPaletteValues(platform::VideoAdapter& video, const ScreenColours& colours);
// Reads back from the DAC what the six palette values show.
void ReadBackShownColours(const platform::VideoAdapter& video, ScreenColours& colours);

}  // namespace kit
