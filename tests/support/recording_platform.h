// Helpers of the screen tests: a fresh current directory per test and a
// headless platform that keeps what the screen showed at every wait.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/headless/headless.h"
#include "tests/support/temp_dir.h"

// One moment at which the program waited for a key.
struct WaitSnapshot {
  int64_t atMs;
  int timeoutMs;  // -2: a blocking ReadKey
  std::string screen;
  platform::VideoAdapter video;
};

class RecordingPlatform : public platform::HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;

  bool WaitForKey(int timeoutMs) override {
    waits.push_back({NowMs(), timeoutMs, ScreenText(), video});
    return HeadlessPlatform::WaitForKey(timeoutMs);
  }
  uint8_t ReadKey() override {
    if (!KeyPressed()) waits.push_back({NowMs(), -2, ScreenText(), video});
    return HeadlessPlatform::ReadKey();
  }
  void Delay(int ms) override {
    delays.push_back(video);
    HeadlessPlatform::Delay(ms);
  }

  // Whether the screen showed the text at any wait.
  bool EverShown(const std::string& utf8) const;

  std::vector<WaitSnapshot> waits;
  std::vector<platform::VideoAdapter> delays;  // the adapter at every pause
};

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline bool RecordingPlatform::EverShown(const std::string& utf8) const {
  for (const WaitSnapshot& w : waits)
    if (Contains(w.screen, utf8)) return true;
  return false;
}
