// Crunched pictures of any content, cut anywhere: decoding never writes
// outside the screen nor touches anything but its cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "platform/screen.h"
#include "screen_kit/pictures.h"
#include "screen_kit/screen_kit.h"
#include "tests/robustness/random_input.h"

namespace {

using platform::Cell;
using platform::kScreenCols;
using platform::kScreenRows;

constexpr uint8_t kNextRow = 24;

// Picture codes: colours (0-23), next row (24), runs of blanks (25) and
// of a character (26), blink (27), characters; heavy on the runs.
std::vector<uint8_t> PictureBytes(RandomInput& r) {
  std::vector<uint8_t> bytes;
  const int n = r.Int(0, 3000);
  for (int i = 0; i < n; ++i) {
    switch (r.Int(0, 5)) {
      case 0: bytes.push_back(static_cast<uint8_t>(r.Int(24, 27))); break;
      case 1: bytes.push_back(static_cast<uint8_t>(r.Int(0, 31))); break;
      case 2:
        bytes.push_back(static_cast<uint8_t>(r.Int(25, 26)));
        bytes.push_back(r.Byte());
        break;
      default: bytes.push_back(r.Byte()); break;
    }
  }
  return bytes;
}

// A screen of one marked cell everywhere, so every change shows.
void Mark(platform::TextScreen& s) {
  for (int row = 1; row <= kScreenRows; ++row)
    for (int col = 1; col <= kScreenCols; ++col) s.WriteCell(col, row, Cell{'#', 0x5A});
}

struct ScreenState {
  int left, top, right, bottom, x, y;
  uint8_t attr;
  int bells;
  bool operator==(const ScreenState&) const = default;
};
ScreenState StateOf(const platform::TextScreen& s) {
  return {s.WindowLeft(), s.WindowTop(), s.WindowRight(), s.WindowBottom(),
          s.CursorCol(),  s.CursorRow(), s.TextAttr(),    s.bellCount};
}

// The picture is copied to a buffer of its exact size, so that reading
// past its end is caught.
void UncrunchExact(platform::HeadlessPlatform& p, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> exact(bytes);
  exact.shrink_to_fit();
  kit::Uncrunch(p, exact.data(), exact.size());
}

TEST(UncrunchRandom, RowsAboveTheStartRowAndTheScreenStateStayUntouched) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    RandomInput r(seed);
    // After k next-row codes decoding starts at row k + 1 and only moves on.
    const int k = r.Int(0, 26);
    std::vector<uint8_t> bytes(static_cast<size_t>(k), kNextRow);
    const std::vector<uint8_t> rest = PictureBytes(r);
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    SCOPED_TRACE("seed " + std::to_string(seed) + ", start row " + std::to_string(k + 1));

    platform::HeadlessPlatform p;
    p.screen.Window(3, 4, 50, 20);
    p.screen.GotoXY(5, 6);
    p.screen.TextColor(13);
    Mark(p.screen);
    const ScreenState before = StateOf(p.screen);
    const std::array<Cell, kScreenCols * kScreenRows> old = p.screen.Cells();

    UncrunchExact(p, bytes);

    EXPECT_EQ(StateOf(p.screen), before);
    for (int row = 1; row <= std::min(k, kScreenRows); ++row)
      for (int col = 1; col <= kScreenCols; ++col)
        ASSERT_EQ(p.screen.ReadCell(col, row), old[static_cast<size_t>((row - 1) * kScreenCols + col - 1)])
            << "cell " << col << "," << row;
  }
}

// The shipped pictures cut at every length and with bytes changed decode
// without fault too.
TEST(UncrunchRandom, ShippedPicturesCutAndDamaged) {
  const std::span<const uint8_t> shipped[] = {kit::SplashPicture(), kit::ProgressPicture(),
                                              kit::HardwareTestPicture()};
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    RandomInput r(seed);
    const std::span<const uint8_t> picture = r.Pick(shipped);
    std::vector<uint8_t> bytes(picture.begin(), picture.end());
    bytes.resize(static_cast<size_t>(r.Int(0, static_cast<int>(bytes.size()))));
    for (int e = r.Int(0, 5); e > 0 && !bytes.empty(); --e)
      bytes[static_cast<size_t>(r.Int(0, static_cast<int>(bytes.size()) - 1))] = r.Byte();
    SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(bytes.size()) + " bytes");

    platform::HeadlessPlatform p;
    const ScreenState before = StateOf(p.screen);
    UncrunchExact(p, bytes);
    EXPECT_EQ(StateOf(p.screen), before);
  }
}

}  // namespace
