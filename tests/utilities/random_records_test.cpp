// Records of any content: random bytes rich in the characters the formats
// care about never crash either program and never lose a record.
#include <gtest/gtest.h>

#include <random>

#include "tests/utilities/program_runner.h"

namespace utilities_test {
namespace {

std::string RandomRecord(std::mt19937& random) {
  static const std::vector<std::string> pieces = {
      "\r\n", "\r", "\n", "#", "%", ">", "=", "I", "II", "\x1a", std::string(1, '\0'),
      "0.38", " 5. 3. 97", "Jan", "\xFD\xA1", "=0.00\r\n"};
  // Mostly small, sometimes beyond the 8192 bytes of the old layout.
  const int length = std::uniform_int_distribution<int>(0, 10)(random) == 0
                         ? std::uniform_int_distribution<int>(8000, 20000)(random)
                         : std::uniform_int_distribution<int>(0, 200)(random);
  std::string bytes;
  while (static_cast<int>(bytes.size()) < length) {
    if (std::uniform_int_distribution<int>(0, 2)(random) == 0)
      bytes += static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    else
      bytes += pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
  }
  return bytes;
}

std::string WithoutLineEnds(const std::string& s) {
  std::string out;
  for (const char c : s)
    if (c != '\r' && c != '\n') out += c;
  return out;
}

bool IsSubsequence(const std::string& part, const std::string& whole) {
  size_t at = 0;
  for (const char c : part) {
    at = whole.find(c, at);
    if (at == std::string::npos) return false;
    ++at;
  }
  return true;
}

const std::vector<std::string> kNames = {"Pisar_A.VX2", "Pisar_K.VX2", "Pisar_T.VX2"};

TEST(UtilityRandomRecordsTest, Vx2patchKeepsEveryRecordAndOnlyMovesLineBreaks) {
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TempDir dir;
    std::vector<std::string> before;
    for (const std::string& name : kNames) {
      before.push_back(RandomRecord(random));
      WriteFile(dir / name, before.back());
    }
    const RunResult r = RunProgram(VX2PATCH_PROGRAM, {}, dir.path());
    ASSERT_EQ(r.signal, 0);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ListDir(dir.path()), kNames);
    for (size_t i = 0; i < kNames.size(); ++i) {
      // The repair adds only line breaks; it drops line breaks, stray
      // attempt marks and the byte after a dropped carriage return.
      const std::string after = ReadFile(dir / kNames[i]);
      EXPECT_TRUE(IsSubsequence(WithoutLineEnds(after), WithoutLineEnds(before[i]))) << kNames[i];
    }
  }
}

TEST(UtilityRandomRecordsTest, SrovnejAlignsAnyRecordForGood) {
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    TempDir dir;
    for (const std::string& name : kNames) WriteFile(dir / name, RandomRecord(random));
    const std::string lessons = std::to_string(std::uniform_int_distribution<int>(0, 3)(random));
    const RunResult first = RunProgram(SROVNEJ_PROGRAM, {lessons}, dir.path(), {"a\n"});
    ASSERT_EQ(first.signal, 0);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(ListDir(dir.path()), kNames);
    std::vector<std::string> aligned;
    for (const std::string& name : kNames) aligned.push_back(ReadFile(dir / name));
    // A second run finds every record aligned: no question, no change.
    const RunResult second = RunProgram(SROVNEJ_PROGRAM, {lessons}, dir.path(), {"a\n"});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out.find("Mam to"), std::string::npos) << second.out;
    for (size_t i = 0; i < kNames.size(); ++i) EXPECT_EQ(ReadFile(dir / kNames[i]), aligned[i]);
  }
}

}  // namespace
}  // namespace utilities_test
