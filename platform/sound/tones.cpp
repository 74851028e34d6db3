#include "platform/sound/tones.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace platform::sound {

namespace {

// tanh of a sine: a square wave whose edges are rounded, so that the low
// tones keep their character without the harsh partials of a hard edge.
constexpr double kSquareness = 4.0;

double SoftSquare(double phaseCycles) {
  return std::tanh(kSquareness * std::sin(2.0 * std::numbers::pi * phaseCycles)) / std::tanh(kSquareness);
}

void PutLE(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

ToneStream::ToneStream(ToneShape shape, int leadMs)
    : shape_(shape),
      leadSamples_(static_cast<int64_t>(leadMs) * shape.sampleRate / 1000),
      rampStep_(1.0 / std::max(1.0, shape.rampMs * shape.sampleRate / 1000.0)),
      amplitude_(std::clamp(shape.volumePercent, 0, 100) / 100.0 * 8192.0) {}

void ToneStream::Anchor(int64_t nowUs) {
  anchorUs_ = nowUs;
  anchorSample_ = position_ + leadSamples_;
}

void ToneStream::Push(int64_t atUs, int hz) {
  const int64_t sample = anchorSample_ + (atUs - anchorUs_) * shape_.sampleRate / 1000000;
  const int64_t floor = due_.empty() ? position_ : due_.back().sample;
  due_.push_back(Change{std::max(sample, floor), std::max(hz, 0)});
}

void ToneStream::Render(int16_t* out, size_t n) {
  for (size_t i = 0; i < n; ++i, ++position_) {
    while (!due_.empty() && due_.front().sample <= position_) {
      hz_ = due_.front().hz;
      due_.pop_front();
    }
    const bool on = hz_ > 0;
    gain_ = on ? std::min(1.0, gain_ + rampStep_) : std::max(0.0, gain_ - rampStep_);
    if (gain_ == 0.0) {
      // Every tone starts at the same point of its wave.
      phase_ = 0;
      out[i] = 0;
      continue;
    }
    // A fading tone keeps the pitch it had.
    if (on) lastHz_ = hz_;
    out[i] = static_cast<int16_t>(std::lround(amplitude_ * gain_ * SoftSquare(phase_)));
    phase_ += static_cast<double>(lastHz_) / shape_.sampleRate;
    if (phase_ >= 1.0) phase_ -= 1.0;
  }
}

bool ToneStream::Idle() const { return due_.empty() && hz_ == 0 && gain_ == 0.0; }

std::vector<int16_t> RenderChanges(const std::vector<std::pair<int64_t, int>>& changes, ToneShape shape) {
  std::vector<int16_t> samples;
  if (changes.empty()) return samples;
  ToneStream stream(shape);
  stream.Anchor(changes.front().first);
  for (const auto& [atUs, hz] : changes) stream.Push(atUs, hz);
  const size_t block = static_cast<size_t>(shape.sampleRate) / 1000;
  // Bounded: a change list that never falls silent stops after a minute.
  const size_t limit = static_cast<size_t>(shape.sampleRate) * 60;
  while (samples.size() < limit) {
    const size_t at = samples.size();
    samples.resize(at + block);
    stream.Render(samples.data() + at, block);
    if (stream.Idle()) break;
  }
  return samples;
}

std::string WavBytes(const std::vector<int16_t>& samples, int sampleRate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out = "RIFF";
  PutLE(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  PutLE(out, 16, 4);
  PutLE(out, 1, 2);  // PCM
  PutLE(out, 1, 2);  // mono
  PutLE(out, static_cast<uint32_t>(sampleRate), 4);
  PutLE(out, static_cast<uint32_t>(sampleRate) * 2, 4);
  PutLE(out, 2, 2);
  PutLE(out, 16, 2);
  out += "data";
  PutLE(out, dataBytes, 4);
  for (int16_t s : samples) PutLE(out, static_cast<uint16_t>(s), 2);
  return out;
}

}  // namespace platform::sound
