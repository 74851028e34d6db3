/*
 * Opens a sound device through a library loaded at run time and feeds it rendered samples from a
 * worker thread. Callers stamp each pitch change with the steady clock and queue it under the
 * mutex; the worker moves the queue into the tone stream, renders a block and writes it to the
 * sink. The sink's blocking write paces that loop, and a condition variable puts it to sleep when
 * the stream is silent. A failed write ends the worker and leaves a flag for the caller to poll.
 */
#include "platform/sound/tone_player.h"

#include <dlfcn.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>

#if VX_HAVE_PULSE
#include <pulse/error.h>
#include <pulse/simple.h>
#endif
#if VX_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace platform::sound {

namespace {

int64_t NowUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The device's buffer: well below the player's lead.
constexpr int kBufferMs = 20;
// 480 samples. New changes are picked up once per block, so this must stay well inside the 40 ms
// lead.
constexpr size_t kBlock = kSampleRate / 100;  // 10 ms

// A shared library loaded at run time, so that the programs start and
// keep the bell on a machine without it.
class Library {
 public:
  explicit Library(const char* name) : handle_(dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}
  ~Library() {
    if (handle_) dlclose(handle_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  bool Loaded() const { return handle_ != nullptr; }
  template <typename F>
  bool Get(const char* symbol, F& fn) {
    // F comes from the caller's pointer, declared with decltype of the real function, so the cast
    // matches the library header's signature.
    fn = handle_ ? reinterpret_cast<F>(dlsym(handle_, symbol)) : nullptr;
    return fn != nullptr;
  }

 private:
  void* handle_;
};

#if VX_HAVE_PULSE
class PulseSink : public SoundSink {
 public:
  static std::unique_ptr<SoundSink> Open() {
    auto sink = std::unique_ptr<PulseSink>(new PulseSink);
    if (!sink->lib_.Loaded() || !sink->lib_.Get("pa_simple_new", sink->new_) ||
        !sink->lib_.Get("pa_simple_write", sink->write_) || !sink->lib_.Get("pa_simple_drain", sink->drain_) ||
        !sink->lib_.Get("pa_simple_free", sink->free_))
      return nullptr;
    pa_sample_spec format{};
    format.format = PA_SAMPLE_S16LE;
    format.rate = kSampleRate;
    format.channels = 1;
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    // In bytes: 48000 * 2 * 20 / 1000 = 1920, which is 960 mono samples. The fields set to -1
    // leave the choice to the server.
    attr.tlength = kSampleRate * 2 * kBufferMs / 1000;
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    int error = 0;
    sink->stream_ = sink->new_(nullptr, "Vortaxa II", PA_STREAM_PLAYBACK, nullptr, "metronom a chyby", &format,
                               nullptr, &attr, &error);
    if (!sink->stream_) return nullptr;
    return sink;
  }
  ~PulseSink() override {
    if (stream_) {
      int error = 0;
      drain_(stream_, &error);
      free_(stream_);
    }
  }
  bool Write(const int16_t* samples, size_t n) override {
    int error = 0;
    return write_(stream_, samples, n * sizeof(int16_t), &error) == 0;
  }

 private:
  PulseSink() : lib_("libpulse-simple.so.0") {}
  // Declared before the function pointers and the stream, and unloaded only after the destructor
  // body has made its last calls into it.
  Library lib_;
  decltype(&pa_simple_new) new_ = nullptr;
  decltype(&pa_simple_write) write_ = nullptr;
  decltype(&pa_simple_drain) drain_ = nullptr;
  decltype(&pa_simple_free) free_ = nullptr;
  pa_simple* stream_ = nullptr;
};
#endif

#if VX_HAVE_ALSA
class AlsaSink : public SoundSink {
 public:
  static std::unique_ptr<SoundSink> Open() {
    auto sink = std::unique_ptr<AlsaSink>(new AlsaSink);
    if (!sink->lib_.Loaded() || !sink->lib_.Get("snd_pcm_open", sink->open_) ||
        !sink->lib_.Get("snd_pcm_set_params", sink->setParams_) ||
        !sink->lib_.Get("snd_pcm_writei", sink->writei_) || !sink->lib_.Get("snd_pcm_recover", sink->recover_) ||
        !sink->lib_.Get("snd_pcm_drain", sink->drain_) || !sink->lib_.Get("snd_pcm_close", sink->close_) ||
        !sink->lib_.Get("snd_config_update_free_global", sink->freeConfig_))
      return nullptr;
    if (sink->open_(&sink->pcm_, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
      // Null tells the destructor there is nothing to drain or close. When setting the parameters
      // fails instead, the handle stays set and the destructor closes it.
      sink->pcm_ = nullptr;
      return nullptr;
    }
    if (sink->setParams_(sink->pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                         kBufferMs * 1000) < 0)
      return nullptr;
    return sink;
  }
  ~AlsaSink() override {
    if (pcm_) {
      drain_(pcm_);
      close_(pcm_);
    }
    // The library keeps the parsed configuration until told to let go.
    if (freeConfig_) freeConfig_();
  }
  bool Write(const int16_t* samples, size_t n) override {
    while (n > 0) {
      snd_pcm_sframes_t done = writei_(pcm_, samples, n);
      // A pause between tones runs the buffer dry: recover and go on.
      if (done < 0) done = recover_(pcm_, static_cast<int>(done), 1) < 0 ? -1 : 0;
      if (done < 0) return false;
      samples += done;
      n -= static_cast<size_t>(done);
    }
    return true;
  }

 private:
  AlsaSink() : lib_("libasound.so.2") {}
  Library lib_;
  decltype(&snd_pcm_open) open_ = nullptr;
  decltype(&snd_pcm_set_params) setParams_ = nullptr;
  decltype(&snd_pcm_writei) writei_ = nullptr;
  decltype(&snd_pcm_recover) recover_ = nullptr;
  decltype(&snd_pcm_drain) drain_ = nullptr;
  decltype(&snd_pcm_close) close_ = nullptr;
  decltype(&snd_config_update_free_global) freeConfig_ = nullptr;
  snd_pcm_t* pcm_ = nullptr;
};
#endif

}  // namespace

std::unique_ptr<SoundSink> OpenSink(SoundRoute route) {
  std::unique_ptr<SoundSink> sink;
#if VX_HAVE_PULSE
  if (route == SoundRoute::Server) sink = PulseSink::Open();
#endif
#if VX_HAVE_ALSA
  // Also reached for Server when PulseAudio support is not built in or its open failed.
  if (!sink && route != SoundRoute::Bell) sink = AlsaSink::Open();
#endif
  (void)route;
  return sink;
}

// The sink must not be null, as the worker writes to it unchecked. The thread is the last member,
// so the mutex, queue and flags exist before Run starts.
TonePlayer::TonePlayer(std::unique_ptr<SoundSink> sink, int volumePercent)
    : sink_(std::move(sink)),
      stream_(ToneShape{kSampleRate, volumePercent, ToneShape{}.rampMs}, kLeadMs),
      thread_(&TonePlayer::Run, this) {}

TonePlayer::~TonePlayer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  // Must finish before the members go, since the worker uses them. Changes still queued are
  // dropped; a block being written is completed first.
  thread_.join();
}

void TonePlayer::Tone(int hz) {
  {
    std::lock_guard lock(mutex_);
    // Stamped under the lock, so the queue stays in time order, as Push requires.
    queued_.emplace_back(NowUs(), hz);
  }
  wake_.notify_one();
}

bool TonePlayer::Failed() {
  std::lock_guard lock(mutex_);
  return failed_;
}

void TonePlayer::Run() {
  // Signals belong to the program's own thread, which turns them into an
  // orderly end.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  int16_t block[kBlock];
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // Silent: sleep until the next tone; nothing is written meanwhile.
      if (stream_.Idle()) {
        wake_.wait(lock, [this] { return stop_ || !queued_.empty(); });
        if (stop_) return;
        // Must precede the pushes below, which are placed relative to it. A tone stamped 1 ms
        // before this anchor lands 1920 - 48 = 1872 samples ahead.
        stream_.Anchor(NowUs());
      }
      if (stop_) return;
      for (const auto& [atUs, hz] : queued_) stream_.Push(atUs, hz);
      queued_.clear();
    }
    // Outside the lock, so Tone never waits for rendering or the device; only this thread touches
    // the stream once it runs.
    stream_.Render(block, kBlock);
    if (!sink_->Write(block, kBlock)) {
      std::lock_guard lock(mutex_);
      failed_ = true;
      return;
    }
  }
}

}  // namespace platform::sound
