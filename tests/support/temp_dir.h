// A fresh temporary directory that is the current directory during a test,
// with raw host-side file access independent of the code under test.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/errors.h"

inline std::string ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vxtestXXXXXX";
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

  static void WriteRaw(const std::string& hostPath, std::string_view bytes) {
    const std::filesystem::path parent = std::filesystem::path(hostPath).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << hostPath;
  }
  static std::string ReadRaw(const std::string& hostPath) { return ReadFileBytes(hostPath); }
  static bool Exists(const std::string& hostPath) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(hostPath, ec));
  }
  static void MakeDir(const std::string& hostPath) { std::filesystem::create_directories(hostPath); }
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

// Lines each ended by CR LF.
inline std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// The DOS error number of a call that throws platform::RunError (-1 when
// it does not throw), and its message.
template <typename F>
int RunErrorOf(F&& f, std::string* what = nullptr) {
  try {
    f();
  } catch (const platform::RunError& e) {
    if (what) *what = e.what();
    return e.code();
  }
  return -1;
}
