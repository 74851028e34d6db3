#include "screen_kit/colours.h"

namespace kit {

ScreenColours DefaultScreenColours() {
  ScreenColours colours;
  for (size_t i = 0; i < colours.shown.size(); ++i) colours.shown[i] = platform::StandardDac(colours.paletteValue[i]);
  return colours;
}

void ApplyPaletteValues(platform::VideoAdapter& video, const ScreenColours& colours) {
  for (size_t i = 0; i < kRoleColour.size(); ++i) video.palette[kRoleColour[i]] = colours.paletteValue[i];
}

void ReadBackShownColours(const platform::VideoAdapter& video, ScreenColours& colours) {
  for (size_t i = 0; i < colours.shown.size(); ++i) colours.shown[i] = video.dac[colours.paletteValue[i]];
}

}  // namespace kit
