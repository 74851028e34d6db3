#include "screen_kit/pictures.h"

namespace kit {
namespace {

// Generated at build time from screen_kit/pictures/*.txt by the cruncher.
constexpr uint8_t kSplash[] = {
#include "pictures/splash.inc"
};
constexpr uint8_t kProgress[] = {
#include "pictures/progress.inc"
};
constexpr uint8_t kHardwareTest[] = {
#include "pictures/hardware_test.inc"
};
constexpr uint8_t kHallOfFame[] = {
#include "pictures/hall_of_fame.inc"
};
constexpr uint8_t kPictureGlyphs[] = {
#include "pictures/picture_glyphs.inc"
};
static_assert(sizeof kPictureGlyphs == 176 * 14, "the picture is 16x11 glyphs of 8x14 pixels");

}  // namespace

std::span<const uint8_t> SplashPicture() { return kSplash; }
std::span<const uint8_t> ProgressPicture() { return kProgress; }
std::span<const uint8_t> HardwareTestPicture() { return kHardwareTest; }
std::span<const uint8_t> HallOfFamePicture() { return kHallOfFame; }
std::span<const uint8_t> PictureGlyphs() { return kPictureGlyphs; }

}  // namespace kit
