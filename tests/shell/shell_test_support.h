// Helpers of the shell tests: a fresh current directory per test and a
// headless platform that keeps what the screen showed at every wait.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/headless/headless.h"

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/shelltestXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    oldCwd_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  void TearDown() override {
    std::filesystem::current_path(oldCwd_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  std::filesystem::path root_;
  std::filesystem::path oldCwd_;
};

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

  std::vector<WaitSnapshot> waits;
  std::vector<platform::VideoAdapter> delays;  // the adapter at every pause
};

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}
