// The six screen colours of the course and the palette values that the
// configuration maps them to.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/video.h"

namespace shell {

// The text colours in the configuration's order: LGR DGR WHT BLK LRD RED.
constexpr std::array<int, 6> kRoleColour = {7, 8, 15, 0, 12, 4};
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

}  // namespace shell
