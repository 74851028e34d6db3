// Plays the course's tones on a sound device from a thread of its own, so
// that a tone never holds up the key wait: the program only hands over
// time-stamped changes.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/sound/sound_choice.h"
#include "platform/sound/tones.h"

namespace platform::sound {

// Where samples go; Write blocks while the device's buffer is full.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // Returns false when the device is gone.
  virtual bool Write(const int16_t* samples, size_t n) = 0;
};

// The sample rate every sink is opened with.
inline constexpr int kSampleRate = 48000;

// Opens the route's device (the client library is loaded at run time);
// null when the library or the device is missing. Server falls back to
// Alsa; Bell opens nothing.
std::unique_ptr<SoundSink> OpenSink(SoundRoute route);

class TonePlayer {
 public:
  // Lead: how far behind the program's clock the tones play, which must
  // exceed the device's buffer for changes to keep their places.
  static constexpr int kLeadMs = 40;

  TonePlayer(std::unique_ptr<SoundSink> sink, int volumePercent);
  ~TonePlayer();
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

  // From now on the tone is hz (0: silence).
  void Tone(int hz);
  // The device failed while playing; the caller goes back to the bell.
  bool Failed();

 private:
  void Run();

  std::unique_ptr<SoundSink> sink_;
  ToneStream stream_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::vector<std::pair<int64_t, int>> queued_;
  bool stop_ = false;
  bool failed_ = false;
  std::thread thread_;
};

}  // namespace platform::sound
