// Where the tones go: the choice of route as a table of situations.
#include <gtest/gtest.h>

#include "platform/sound/sound_choice.h"

namespace {

using platform::sound::ChooseRoute;
using platform::sound::SoundRoute;
using platform::sound::SoundWish;

// Auto takes the server before the card and the bell last, but goes straight to the bell over SSH.
// Tones keeps the same order and ignores SSH, yet still ends at the bell when there is neither
// server nor card. Bell ignores the situation altogether.
TEST(SoundChoice, TheRouteFollowsTheWishAndWhereThePupilSits) {
  struct Case {
    SoundWish wish;
    bool ssh, server, card;
    SoundRoute route;
  } cases[] = {
      {SoundWish::Auto, false, true, true, SoundRoute::Server},  // a desktop with PipeWire or PulseAudio
      {SoundWish::Auto, false, false, true, SoundRoute::Alsa},   // no server: the card itself
      {SoundWish::Auto, false, false, false, SoundRoute::Bell},  // no server, no card
      {SoundWish::Auto, true, true, true, SoundRoute::Bell},     // over SSH the tones would sound elsewhere
      {SoundWish::Auto, true, false, true, SoundRoute::Bell},
      {SoundWish::Bell, false, true, true, SoundRoute::Bell},
      {SoundWish::Bell, true, false, false, SoundRoute::Bell},
      {SoundWish::Tones, true, true, false, SoundRoute::Server},  // asked for: also over SSH
      {SoundWish::Tones, true, false, true, SoundRoute::Alsa},
      {SoundWish::Tones, false, false, false, SoundRoute::Bell},
  };
  for (const Case& c : cases) {
    // The braces fill the situation by position: ssh, server, card. All three are bools, so a
    // changed order would still compile and only these rows would tell.
    EXPECT_EQ(ChooseRoute(c.wish, {c.ssh, c.server, c.card}), c.route)
        << static_cast<int>(c.wish) << " ssh " << c.ssh << " server " << c.server << " card " << c.card;
  }
}

// The option words are matched exactly, letter case included, and an unknown word gives a result
// that tests false, distinct from Auto.
TEST(SoundChoice, OptionValues) {
  EXPECT_EQ(platform::sound::ParseSoundWish("auto"), SoundWish::Auto);
  EXPECT_EQ(platform::sound::ParseSoundWish("zvonek"), SoundWish::Bell);
  EXPECT_EQ(platform::sound::ParseSoundWish("tony"), SoundWish::Tones);
  EXPECT_FALSE(platform::sound::ParseSoundWish("Tony"));
  EXPECT_FALSE(platform::sound::ParseSoundWish(""));
  for (const auto& [text, ok, value] : {std::tuple{"0", true, 0}, std::tuple{"30", true, 30},
                                        std::tuple{"100", true, 100}, std::tuple{"101", false, 7},
                                        std::tuple{"-1", false, 7}, std::tuple{"", false, 7},
                                        std::tuple{"5%", false, 7}, std::tuple{"0100", false, 7}}) {
    // 7 is a value no accepted row yields, so finding it afterwards proves that a refused text
    // left the caller's volume alone. The accepted range includes both 0 and 100.
    int percent = 7;
    EXPECT_EQ(platform::sound::ParseVolume(text, percent), ok) << text;
    EXPECT_EQ(percent, value) << text;
  }
}

}  // namespace
