// The tones of a lesson as a sound device would play them: the speaker
// calls of a headless attempt (a wrong key, the metronome) go through the
// renderer that feeds the sound server, into a WAV file, and the file is
// measured: pitch, length and gaps of every tone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <sstream>
#include <vector>

#include "attempt/typing_engine.h"
#include "platform/sound/tones.h"
#include "tests/attempt/attempt_fixture.h"

namespace {

constexpr int kRate = 48000;

struct Tone {
  double startMs, lengthMs;  // between the half-loudness points
  std::vector<double> crossingsMs;  // sign changes, from the start
};

// The file's samples, read back as a player would.
std::vector<int16_t> ReadWav(const std::string& path, int& rate) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  const std::string bytes = all.str();
  EXPECT_EQ(bytes.compare(0, 4, "RIFF"), 0);
  EXPECT_EQ(bytes.compare(8, 8, "WAVEfmt "), 0);
  const auto u16 = [&bytes](size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
  };
  EXPECT_EQ(u16(20), 1);  // PCM
  EXPECT_EQ(u16(22), 1);  // mono
  rate = u16(24) | u16(26) << 16;
  std::vector<int16_t> samples;
  for (size_t at = 44; at + 1 < bytes.size(); at += 2) samples.push_back(static_cast<int16_t>(u16(at)));
  return samples;
}

// Tones are runs of sound between stretches of silence (half a
// millisecond of zeros; inside a tone the wave touches zero only at a
// crossing). A run holds the tone's rise and fall of 1 ms in all, so its
// length less 1 ms is the tone's.
std::vector<Tone> Tones(const std::vector<int16_t>& s, int rate) {
  std::vector<Tone> tones;
  const size_t gap = static_cast<size_t>(rate) / 2000;
  const auto ms = [rate](size_t i) { return 1000.0 * static_cast<double>(i) / rate; };
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == 0) ++i;
    if (i == s.size()) break;
    size_t end = i, zeros = 0;
    while (end < s.size() && zeros < gap) {
      zeros = s[end] == 0 ? zeros + 1 : 0;
      ++end;
    }
    end -= zeros;
    Tone t{ms(i), ms(end - i) - 1.0, {}};
    bool negative = s[i] < 0;
    for (size_t k = i + 1; k < end; ++k) {
      if (s[k] == 0 || (s[k] < 0) == negative) continue;
      negative = s[k] < 0;
      t.crossingsMs.push_back(ms(k - i));
    }
    tones.push_back(t);
    i = end;
  }
  return tones;
}

// The strongest frequency from lo to hi Hz in the samples (a DFT scan
// under a Hann window, which keeps a short tone's peak in its place).
int PeakHz(const std::vector<int16_t>& s, size_t from, size_t to, int rate, int lo, int hi) {
  int best = lo;
  double bestPower = -1;
  for (int f = lo; f <= hi; ++f) {
    double re = 0, im = 0;
    for (size_t k = from; k < to; ++k) {
      const double x = static_cast<double>(k - from);
      const double a = 2 * std::numbers::pi * f * x / rate;
      const double w = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * x / static_cast<double>(to - from));
      re += w * s[k] * std::cos(a);
      im += w * s[k] * std::sin(a);
    }
    if (re * re + im * im > bestPower) {
      bestPower = re * re + im * im;
      best = f;
    }
  }
  return best;
}

class TonesTest : public AttemptFixture {
 protected:
  std::vector<int16_t> PlayedSamples(int& rate) {
    std::vector<std::pair<int64_t, int>> changes;
    for (const platform::SoundEvent& e : p.sounds) changes.emplace_back(e.atMs * 1000, e.hz);
    const std::vector<int16_t> rendered = platform::sound::RenderChanges(changes, {kRate, 30, 1.0});
    const std::string path = "lesson.wav";
    std::ofstream(path, std::ios::binary) << platform::sound::WavBytes(rendered, kRate);
    return ReadWav(path, rate);
  }
};

TEST_F(TonesTest, AWrongKeyPlaysSevenTenMillisecondTonesWithTheirPitches) {
  configuration.soundOn = true;
  s.limits.minSpeed = 250;  // above 200: no metronome
  Lesson({"ab"});
  p.Press('a', 100).Press('x', 100).Press(8, 100).Press('b', 100).Press(13, 100);
  Run();
  int rate = 0;
  const std::vector<int16_t> samples = PlayedSamples(rate);
  ASSERT_EQ(rate, kRate);
  const std::vector<Tone> tones = Tones(samples, rate);
  const double pitches[7] = {90, 150, 270, 360, 210, 150, 30};
  ASSERT_EQ(tones.size(), 7u);
  for (size_t i = 0; i < tones.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(tones[i].lengthMs, 10.0, 0.15);
    if (i > 0) {
      EXPECT_NEAR(tones[i].startMs - tones[i - 1].startMs, 13.0, 0.1);  // 10 ms on, 3 ms off
    }
    // Each tone starts at the wave's zero going up: its sign changes every
    // half period; 30 Hz holds one sign for all of its 10 ms.
    const double halfPeriodMs = 500.0 / pitches[i];
    if (halfPeriodMs >= 10.0) {
      EXPECT_TRUE(tones[i].crossingsMs.empty());
    } else {
      ASSERT_FALSE(tones[i].crossingsMs.empty());
      for (size_t k = 0; k < tones[i].crossingsMs.size(); ++k)
        EXPECT_NEAR(tones[i].crossingsMs[k], halfPeriodMs * static_cast<double>(k + 1), 0.06);
    }
  }
  // Soft edges: no tone starts or ends on a jump.
  for (size_t k = 1; k < samples.size(); ++k) ASSERT_LT(std::abs(samples[k] - samples[k - 1]), 2000) << k;
}

TEST_F(TonesTest, TheMetronomeClicksSeventyFiveHertzForSixtyMillisecondsOncePerBeat) {
  configuration.soundOn = true;
  s.limits.minSpeed = 60;  // a beat every Round(60000 / 61.8) = 971 ms
  Lesson({"a"});
  p.Press('a', 5000).Press(13);
  Run();
  int rate = 0;
  const std::vector<int16_t> samples = PlayedSamples(rate);
  const std::vector<Tone> tones = Tones(samples, rate);
  ASSERT_GE(tones.size(), 5u);
  for (size_t i = 0; i < tones.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(tones[i].lengthMs, 59.0, 0.15);
    if (i > 0) {
      EXPECT_NEAR(tones[i].startMs - tones[i - 1].startMs, 971.0, 0.1);
    }
    const size_t from = static_cast<size_t>(tones[i].startMs * rate / 1000);
    EXPECT_NEAR(PeakHz(samples, from, from + static_cast<size_t>(0.059 * rate), rate, 40, 200), 75, 1);
    ASSERT_GE(tones[i].crossingsMs.size(), 8u);
    for (size_t k = 0; k < tones[i].crossingsMs.size(); ++k)
      EXPECT_NEAR(tones[i].crossingsMs[k], 500.0 / 75 * static_cast<double>(k + 1), 0.06);
  }
}

}  // namespace
