// Where the course's tones go: the desktop's sound server (or ALSA), or
// the terminal bell. Tones belong where the pupil sits, so a session over
// SSH keeps the bell unless tones are asked for.
#pragma once
#include <optional>
#include <string>

namespace platform::sound {

// The option's values: "auto" (the default), "zvonek" (always the bell),
// "tony" (tones wherever a device opens).
enum class SoundWish { Auto, Bell, Tones };
std::optional<SoundWish> ParseSoundWish(const std::string& text);

// Volume in per cent from the option's text: 0-100, nothing else.
bool ParseVolume(const std::string& text, int& percent);

struct SoundSituation {
  bool overSsh = false;          // SSH_CONNECTION or SSH_TTY set
  bool serverReachable = false;  // a PulseAudio/PipeWire socket is there
  bool playbackDevice = false;   // the kernel offers a sound card to play on
};

enum class SoundRoute { Bell, Server, Alsa };

// The first route to try; a route that cannot be opened falls back to
// Alsa (after Server), then to the bell. Without a server and a card
// there is nothing to open: the bell at once.
SoundRoute ChooseRoute(SoundWish wish, const SoundSituation& situation);

// The situation of this process, from its environment and the server's socket.
SoundSituation CurrentSituation();

struct SoundOptions {
  SoundWish wish = SoundWish::Auto;
  int volumePercent = 30;
};

}  // namespace platform::sound
