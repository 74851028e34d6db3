#include "platform/sound/sound_choice.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>

namespace platform::sound {

namespace {

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

bool IsSocket(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// ALSA's playback devices appear as /dev/snd/pcmC<card>D<device>p.
bool HasPlaybackDevice() {
  DIR* dir = opendir("/dev/snd");
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind("pcmC", 0) == 0 && name.back() == 'p') {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

std::optional<SoundWish> ParseSoundWish(const std::string& text) {
  if (text == "auto") return SoundWish::Auto;
  if (text == "zvonek") return SoundWish::Bell;
  if (text == "tony") return SoundWish::Tones;
  return std::nullopt;
}

bool ParseVolume(const std::string& text, int& percent) {
  if (text.empty() || text.size() > 3) return false;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v > 100) return false;
  percent = v;
  return true;
}

SoundRoute ChooseRoute(SoundWish wish, const SoundSituation& situation) {
  if (wish == SoundWish::Bell) return SoundRoute::Bell;
  if (wish == SoundWish::Auto && situation.overSsh) return SoundRoute::Bell;
  if (situation.serverReachable) return SoundRoute::Server;
  return situation.playbackDevice ? SoundRoute::Alsa : SoundRoute::Bell;
}

SoundSituation CurrentSituation() {
  SoundSituation s;
  s.overSsh = Set("SSH_CONNECTION") || Set("SSH_TTY");
  // A named server is taken as reachable; otherwise the per-user socket
  // that PulseAudio and PipeWire's pulse service both create. Without it
  // the client library is never asked, so it cannot start a daemon.
  if (Set("PULSE_SERVER")) {
    s.serverReachable = true;
  } else if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    s.serverReachable = IsSocket(std::string(runtime) + "/pulse/native");
  }
  s.playbackDevice = HasPlaybackDevice();
  return s;
}

}  // namespace platform::sound
