// Replacing a file by a finished temporary file: whatever fails, the
// target is the old file or the new one, never a mix or nothing.
#include <sys/stat.h>

#include <functional>

#include "other_process.h"
#include "platform/dos_files.h"
#include "tests/support/temp_dir.h"

namespace dos = platform::dos;

namespace {

class ReplaceTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::filesystem::create_directories("Data");
    WriteRaw("Data/Pisar_A.VX2", "old\r\n");
  }
  // Writes the new content through the temporary file, as the programs do.
  static void WriteTemp(const std::string& dosPath) {
    dos::TextFile t(dosPath);
    t.Rewrite();
    t.WriteLn("new");
    t.Close();
  }
};

TEST_F(ReplaceTest, TheNewContentTakesTheOldName) {
  WriteTemp("VX2_$$$.$$$");
  dos::ReplaceFile("vx2_$$$.$$$", "DATA\\pisar_a.vx2");
  EXPECT_EQ(ReadRaw("Data/Pisar_A.VX2"), "new\r\n");
  EXPECT_EQ(Names("."), std::vector<std::string>{"Data"});
  EXPECT_EQ(Names("Data"), std::vector<std::string>{"Pisar_A.VX2"});

  // A target that did not exist is simply created.
  WriteTemp("VX2_$$$.$$$");
  dos::ReplaceFile("VX2_$$$.$$$", "Data\\Pisar_B.VX2");
  EXPECT_EQ(ReadRaw("Data/Pisar_B.VX2"), "new\r\n");
}

TEST_F(ReplaceTest, AFailureAtAnyStepLeavesTheOldFile) {
  struct Case {
    const char* step;
    std::function<void()> prepare;
    const char* target;
    int code;
  };
  const Case cases[] = {
      // Writing the temporary file fails (no space): the target is untouched.
      {"writing the temporary file",
       [] { EXPECT_EQ(RunErrorOf([] { WriteTemp("C:\\dev\\full"); }), 101); },
       "Data\\Pisar_A.VX2", 2},
      {"temporary file missing", [] {}, "Data\\Pisar_A.VX2", 2},
      {"temporary name is a directory",
       [] { std::filesystem::create_directories("VX2_$$$.$$$"); }, "Data\\Pisar_A.VX2", 5},
      {"target is a directory",
       [] {
         WriteTemp("VX2_$$$.$$$");
         std::filesystem::create_directories("Data/Dir/keep");
       },
       "Data\\DIR", 5},
      {"target directory missing", [] { WriteTemp("VX2_$$$.$$$"); }, "Nic\\Pisar_A.VX2", 3},
  };
  for (const Case& c : cases) {
    c.prepare();
    EXPECT_EQ(RunErrorOf([&] { dos::ReplaceFile("VX2_$$$.$$$", c.target); }), c.code) << c.step;
    EXPECT_EQ(ReadRaw("Data/Pisar_A.VX2"), "old\r\n") << c.step;
    std::filesystem::remove_all("VX2_$$$.$$$");
  }
  EXPECT_TRUE(std::filesystem::is_directory("Data/Dir/keep"));
  EXPECT_FALSE(Exists("Nic"));
}

TEST_F(ReplaceTest, AFileAnotherProgramHoldsIsNotReplaced) {
  WriteTemp("VX2_$$$.$$$");
  for (bool writing : {false, true}) {
    OtherProcess holder([writing] {
      auto* f = new dos::TextFile("Data\\Pisar_A.VX2");
      return writing ? f->TryAppend() : f->TryReset();
    });
    ASSERT_EQ(holder.openCode(), 0);
    EXPECT_EQ(RunErrorOf([] { dos::ReplaceFile("VX2_$$$.$$$", "Data\\Pisar_A.VX2"); }), 5);
    holder.Release();
    EXPECT_EQ(ReadRaw("Data/Pisar_A.VX2"), "old\r\n");
    EXPECT_EQ(ReadRaw("VX2_$$$.$$$"), "new\r\n");  // kept for the retry
  }
  dos::ReplaceFile("VX2_$$$.$$$", "Data\\Pisar_A.VX2");
  EXPECT_EQ(ReadRaw("Data/Pisar_A.VX2"), "new\r\n");
}

TEST_F(ReplaceTest, ATemporaryFileOnAnotherFileSystemIsCopiedAcross) {
  struct stat shm, here;
  if (stat("/dev/shm", &shm) != 0 || stat(".", &here) != 0 || shm.st_dev == here.st_dev)
    GTEST_SKIP() << "no second file system";
  char pattern[] = "/dev/shm/dosreplaceXXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string temp = std::string(pattern) + "/VX2_$$$.$$$";
  WriteRaw(temp, "across\r\n");
  std::string dosTemp = "C:" + temp;
  std::replace(dosTemp.begin(), dosTemp.end(), '/', '\\');
  dos::ReplaceFile(dosTemp, "Data\\Pisar_A.VX2");
  EXPECT_EQ(ReadRaw("Data/Pisar_A.VX2"), "across\r\n");
  EXPECT_EQ(Names("Data"), std::vector<std::string>{"Pisar_A.VX2"});
  EXPECT_FALSE(Exists(temp));
  std::filesystem::remove_all(pattern);
}

}  // namespace
