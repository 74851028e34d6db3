// The work done ahead on a directory: what the program then finds there is
// what a lookup made on the spot finds, before and after others change
// the directory, and the work ends with the program.
#include "platform/look_ahead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dir_listing.h"
#include "platform/dos_find.h"
#include "platform/dos_path.h"
#include "tests/support/gone_process.h"
#include "tests/support/temp_dir.h"

namespace dos = platform::dos;

namespace {

class LookAheadTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    for (const char* name : {"Pisar_A.VX2", "ahoj.txt", "Basen.TXT", "cteni.TxT", "poznamky.doc"})
      WriteRaw(std::string("DATA/") + name, name);
    MakeDir("DATA/Texty.txt");
    Age();
  }
  void TearDown() override {
    dos::HoldLookAhead(false);
    dos::EndLookAhead();
    TempDirTest::TearDown();
  }

  // DATA last changed long ago: a listing of it is kept.
  static void Age() {
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "DATA", old, 0), 0);
  }

  // What the program finds in DATA: the own texts, and names looked up in
  // another letter case.
  static std::vector<std::string> Found() {
    std::vector<std::string> found;
    for (const dos::DirEntry& e : dos::FindFiles("DATA\\*.TXT", 0)) found.push_back(e.name);
    for (const char* name : {"PISAR_A.vx2", "basen.txt", "NOVY.txt"})
      found.push_back(dos::HostPath(std::string("data\\") + name));
    return found;
  }

  // Another program adds a text and removes one.
  static void ChangedElsewhere() {
    ASSERT_EQ(std::system("touch DATA/Novy.TXT && rm DATA/Basen.TXT"), 0);
  }

  const std::vector<std::string> before_ = {"Basen.TXT",        "ahoj.txt",       "cteni.TxT",
                                            "DATA/Pisar_A.VX2", "DATA/Basen.TXT", "DATA/NOVY.txt"};
  const std::vector<std::string> after_ = {"Novy.TXT",         "ahoj.txt",       "cteni.TxT",
                                           "DATA/Pisar_A.VX2", "DATA/basen.txt", "DATA/Novy.TXT"};
};

TEST_F(LookAheadTest, WhatIsFoundIsWhatALookupOnTheSpotFindsAndChangesElsewhereShow) {
  dos::LookAhead({{"data", false, {"*.TXT"}}});
  ASSERT_TRUE(dos::AwaitLookAhead(60000));
  EXPECT_GT(dos::LookAheadMs(), 0);
  EXPECT_EQ(Found(), before_);
  dos::internal::ForgetListings();
  EXPECT_EQ(Found(), before_);  // listed now by the lookups themselves

  // Listed ahead again, then changed by another process before any use.
  dos::LookAhead({{"DATA", false, {"*.TXT"}}});
  ASSERT_TRUE(dos::AwaitLookAhead(60000));
  ChangedElsewhere();
  EXPECT_EQ(Found(), after_);
}

// Work that has not begun does not hold the program up: its lookups list
// the directory themselves, and the look-ahead later finds what is there.
TEST_F(LookAheadTest, ALookupDoesNotWaitForWorkNotBegun) {
  dos::HoldLookAhead(true);
  dos::LookAhead({{"DATA", false, {"*.TXT"}}});
  EXPECT_FALSE(dos::AwaitLookAhead(0));
  EXPECT_EQ(Found(), before_);
  ChangedElsewhere();
  dos::HoldLookAhead(false);
  ASSERT_TRUE(dos::AwaitLookAhead(60000));
  EXPECT_EQ(Found(), after_);
}

// A program that exits while the look-ahead has its work still before it
// ends normally, with the clean-up done (and under the sanitizers with no
// thread left to the static destructors, nothing leaked).
TEST_F(LookAheadTest, AnExitWhileTheWorkIsPendingEndsCleanlyWithTheCleanUpDone) {
  const std::string stale = "DATA/vx2$$$.$$$." + std::to_string(GoneProcessId()) + ".1";
  WriteRaw(stale, "half");
  const pid_t program = fork();
  if (program == 0) {
    dos::HoldLookAhead(true);
    dos::LookAhead({{"DATA", true, {"*.TXT"}}});
    std::exit(dos::AwaitLookAhead(0) ? 3 : 0);
  }
  int status = -1;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(Exists(stale));
  EXPECT_TRUE(Exists("DATA/Basen.TXT"));
}

}  // namespace
