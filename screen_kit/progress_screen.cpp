#include "screen_kit/progress_screen.h"

#include <algorithm>
#include <span>

#include "screen_kit/colours.h"
#include "screen_kit/pictures.h"
#include "screen_kit/screen_kit.h"

namespace kit {
namespace {

constexpr uint8_t kLowerHalf = 0xDC, kUpperHalf = 0xDF;
constexpr int kBarTopRow = 13;
constexpr int kBlink = 128;

void DrawCells(platform::TextScreen& s, int from, int to) {
  for (int i = std::max(from, 1); i <= std::min(to, kProgressBarWidth); ++i) {
    s.GotoXY(i + 2, kBarTopRow);
    s.TextColor(WHT);
    s.WriteChar(kLowerHalf);
    s.GotoXY(i + 2, kBarTopRow + 1);
    s.TextColor(DGR);
    s.WriteChar(kUpperHalf);
  }
}

}  // namespace

void ProgressBar(platform::Platform& p, int value) {
  if (value == 0) {
    const std::span<const uint8_t> picture = ProgressPicture();
    Uncrunch(p, picture.data(), picture.size());
  } else if (value >= 1 && value <= kProgressBarWidth) {
    DrawCells(p.screen, 1, value);
  }
  ParkCursor(p);
}

void DrawProgressCells(platform::Platform& p, int from, int to) {
  DrawCells(p.screen, from, to);
  ParkCursor(p);
}

void ShowCollisionNotice(platform::Platform& p, int ms) {
  platform::TextScreen& s = p.screen;
  DrawFrame(p, 69, 1, 80, 3, WHT, DGR);
  s.GotoXY(1, 1);
  s.TextColor(BLK + kBlink);
  s.Write(" *kolize*");
  s.FullWindow();
  p.Delay(ms);
}

}  // namespace kit
