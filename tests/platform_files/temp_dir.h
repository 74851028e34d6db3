// A fresh temporary directory that is the current directory during a test.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/errors.h"

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/dosfilesXXXXXX";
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

  // Raw file access on the host side, independent of the code under test.
  static void WriteRaw(const std::string& hostPath, std::string_view bytes) {
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << hostPath;
  }
  static std::string ReadRaw(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool Exists(const std::string& hostPath) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(hostPath, ec));
  }
  // The names in a host directory, sorted.
  static std::vector<std::string> Names(const std::string& hostDir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(hostDir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path root_;
  std::filesystem::path oldCwd_;
};

// The DOS error number of a call that throws platform::RunError (-1 when
// it does not throw), and the message.
template <typename F>
int ErrorOf(F&& f, std::string* what = nullptr) {
  try {
    f();
  } catch (const platform::RunError& e) {
    if (what) *what = e.what();
    return e.code();
  }
  return -1;
}
