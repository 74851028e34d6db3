// Every file read whole is held to what its format can hold: a larger one
// (planted, or a sparse terabyte) is refused before anything is read, and
// a rewrite never needs to read the file it replaces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_errors.h"
#include "platform/dos_text_file.h"
#include "platform/dos_whole_file.h"
#include "tests/support/temp_dir.h"

namespace {

namespace dos = platform::dos;

class BoundedReadTest : public TempDirTest {
 protected:
  // A sparse file of a terabyte: reading it whole would take all memory.
  void Huge(const std::string& name) {
    WriteRaw(name, "");
    std::filesystem::resize_file(name, uintmax_t{1} << 40);
  }
};

TEST_F(BoundedReadTest, AWholeFileAboveItsBoundIsRefusedAndNamed) {
  WriteRaw("Pisar_A.VX2", "abcdef");
  std::string out = "untouched";
  EXPECT_EQ(dos::TryReadWholeFile("Pisar_A.VX2", out, 6), 0);
  EXPECT_EQ(out, "abcdef");
  out = "untouched";
  EXPECT_EQ(dos::TryReadWholeFile("Pisar_A.VX2", out, 5), dos::kFileTooLarge);
  EXPECT_EQ(out, "untouched");

  Huge("Pisar_B.VX2");
  EXPECT_EQ(dos::TryReadWholeFile("Pisar_B.VX2", out, 1 << 20), dos::kFileTooLarge);
  std::string what;
  EXPECT_EQ(RunErrorOf([] { dos::ReadWholeFile("Pisar_B.VX2", 1 << 20); }, &what), dos::kFileTooLarge);
  EXPECT_EQ(what, "Reset Pisar_B.VX2: larger than its format holds");
}

TEST_F(BoundedReadTest, AChangeOfAFileAboveItsBoundLeavesItAlone) {
  Huge("HOF.VX2");
  bool called = false;
  const dos::ContentChange change = [&](const std::string& old) {
    called = true;
    return old + "x";
  };
  EXPECT_EQ(dos::TryChangeFileContent("HOF.VX2", "vx2$$$.$$$", 4096, change), dos::kFileTooLarge);
  EXPECT_FALSE(called);
  EXPECT_EQ(std::filesystem::file_size("HOF.VX2"), uintmax_t{1} << 40);
  EXPECT_EQ(Names("."), std::vector<std::string>{"HOF.VX2"});

  WriteRaw("Small.VX2", "ab");
  EXPECT_EQ(dos::TryChangeFileContent("Small.VX2", "vx2$$$.$$$", 2, change), 0);
  EXPECT_EQ(ReadRaw("Small.VX2"), "abx");
}

// The new bytes are all a replace needs: a huge old file is not read, and
// one the same size is still compared (and left alone when equal).
TEST_F(BoundedReadTest, AReplaceNeverReadsAHugeOldFile) {
  Huge("Cvic_idx.VX2");
  EXPECT_EQ(dos::TryReplaceFileContent("Cvic_idx.VX2", "Cvic_idx.$$$", "index"), 0);
  EXPECT_EQ(ReadRaw("Cvic_idx.VX2"), "index");
  const auto before = std::filesystem::last_write_time("Cvic_idx.VX2");
  EXPECT_EQ(dos::TryReplaceFileContent("Cvic_idx.VX2", "Cvic_idx.$$$", "index"), 0);
  EXPECT_EQ(std::filesystem::last_write_time("Cvic_idx.VX2"), before);
  EXPECT_EQ(dos::TryReplaceFileContent("Cvic_idx.VX2", "Cvic_idx.$$$", ""), 0);
  EXPECT_EQ(ReadRaw("Cvic_idx.VX2"), "");
}

TEST_F(BoundedReadTest, ATextFileIsHeldToItsBoundAtOpeningAndWhileItGrows) {
  Huge("staje.vx2");
  dos::TextFile huge("staje.vx2");
  huge.LimitSize(1 << 16);
  EXPECT_EQ(huge.TryReset(), dos::kFileTooLarge);
  EXPECT_FALSE(huge.IsOpen());
  std::string what;
  EXPECT_EQ(RunErrorOf([&] { huge.Reset(); }, &what), dos::kFileTooLarge);
  EXPECT_EQ(what, "Reset staje.vx2: larger than its format holds");

  WriteRaw("Setup.VX2", "a\r\n");
  dos::TextFile growing("Setup.VX2");
  growing.LimitSize(8);
  ASSERT_EQ(growing.TryReset(), 0);
  std::ofstream("Setup.VX2", std::ios::app) << std::string(100, 'b');
  EXPECT_EQ(RunErrorOf([&] { growing.ReadLn(255); }), dos::kFileTooLarge);
}

}  // namespace
