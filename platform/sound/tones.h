// The course's tones as samples: the PC speaker's "tone on at f Hz" and
// "tone off" become a soft-edged square wave, placed on the sample clock
// at the moments the program asked for them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform::sound {

struct ToneShape {
  int sampleRate = 48000;
  int volumePercent = 30;  // of a quarter of full scale (0-100)
  // Rise and fall of every tone: long enough to keep the edges from
  // clicking, short enough for the error sound's 10 ms tones.
  double rampMs = 1.0;
};

// Turns time-stamped tone changes into samples. The stream's clock is
// anchored to the caller's (microseconds) when it starts from silence;
// every change then lands on the sample of its own moment, a fixed lead
// later, so the tones keep their lengths and gaps exactly whatever the
// delay of the thread or the device that plays them.
class ToneStream {
 public:
  explicit ToneStream(ToneShape shape, int leadMs = 0);

  // The sample being rendered next stands for time nowUs + lead.
  void Anchor(int64_t nowUs);
  // From atUs on the tone is hz (0: silence). Changes come in time order.
  void Push(int64_t atUs, int hz);
  // The next n samples.
  void Render(int16_t* out, size_t n);
  // Silent with nothing due: a new tone needs a new Anchor.
  bool Idle() const;
  int SampleRate() const { return shape_.sampleRate; }

 private:
  struct Change {
    int64_t sample;
    int hz;
  };
  ToneShape shape_;
  int64_t leadSamples_;
  int64_t anchorUs_ = 0;
  int64_t anchorSample_ = 0;
  int64_t position_ = 0;
  std::deque<Change> due_;
  int hz_ = 0;
  double phase_ = 0;  // in cycles
  double gain_ = 0;   // envelope, 0-1
  int lastHz_ = 0;    // the pitch a fading tone keeps
  double rampStep_;
  double amplitude_;
};

// Renders time-stamped changes (µs, hz) from the first one until the
// stream falls silent: what a device would have played, for a file.
std::vector<int16_t> RenderChanges(const std::vector<std::pair<int64_t, int>>& changes, ToneShape shape);

// A mono 16-bit PCM WAV file's bytes.
std::string WavBytes(const std::vector<int16_t>& samples, int sampleRate);

}  // namespace platform::sound
