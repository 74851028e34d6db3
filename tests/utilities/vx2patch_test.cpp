// vx2patch run as a user runs it: in a class directory, with stables files
// naming other directories; records and the log compared byte for byte.
#include <gtest/gtest.h>

#include "tests/utilities/program_runner.h"
#include "tests/utilities/record_texts.h"

namespace utilities_test {
namespace {

RunResult Vx2patch(const std::string& dir) { return RunProgram(VX2PATCH_PROGRAM, {}, dir); }

// Code 240 three times on either side.
const std::string kBegin = "\xF0\xF0\xF0 VX2PATCH BEGIN \xF0\xF0\xF0\n";
const std::string kEnd = "\xF0\xF0\xF0 VX2PATCH END \xF0\xF0\xF0";
const std::string kChecking = "=== Checking working directory ===\n";
const std::string kOneFile = "Patching...   \b\b\b100%\n";
const std::string kNoFile = "Patching...   \n";

TEST(Vx2patchTest, RepairsTheLineStructureOfARecord) {
  const std::string headerOpen = kHeader.substr(0, kHeader.size() - 2);  // no final line end
  struct Case {
    std::string what, before, after;
  };
  const std::vector<Case> cases = {
      {"layout ending with a variation line", kHeader + kBlock1 + kBlock2, kHeader + kBlock1 + kBlock2},
      {"open attempt line", kHeader + kBlock1 + "#II", kHeader + kBlock1 + "#II"},
      {"open attempt line with a line end", kHeader + kBlock1 + "#II\r\n", kHeader + kBlock1 + "#II"},
      {"three header lines", kHeader, kHeader},
      {"third header line without line end", headerOpen, kHeader},
      {"attempt line joined to the start line", headerOpen + "#I", kHeader + "#I"},
      {"whole block joined to the start line", headerOpen + "#III%0.85>163=0.38\r\n",
       kHeader + kBlock1},
      {"whole block joined, no line end", headerOpen + "#III%0.85>163=0.38", kHeader + kBlock1},
      {"block and open line joined", headerOpen + "#III%0.85>163=0.38#II", kHeader + kBlock1 + "#II"},
      {"markers joined inside the blocks", kHeader + "#III%0.85\r\n>163=0.38\r\n#I%1.20>120\r\n=0.41\r\n",
       kHeader + kBlock1 + kBlock2},
      {"markers in the name and the password", "J#n=1\r\n#%>=\r\n 5. 3. 97\r\n" + kBlock1,
       "J#n=1\r\n#%>=\r\n 5. 3. 97\r\n" + kBlock1},
      {"password beginning with I", "Jan\r\nI#=I\r\n 5. 3. 97\r\n" + kBlock1 + "#I",
       "Jan\r\nI#=I\r\n 5. 3. 97\r\n" + kBlock1 + "#I"},
      {"stray attempt marks on lines of their own", kHeader + "#I\r\nI\r\nI", kHeader + "#I"},
      // Lone CR and lone LF line ends are line ends too: nothing joined.
      {"lone CR line ends", "Jan\rpw\r 5. 3. 97\r#III\r%0.85\r>163\r=0.38\r#II",
       "Jan\rpw\r 5. 3. 97\r#III\r%0.85\r>163\r=0.38\r#II"},
      {"lone CR before the open attempt line", kHeader + kBlock1.substr(0, kBlock1.size() - 2) + "\r#II",
       kHeader + kBlock1.substr(0, kBlock1.size() - 2) + "\r#II"},
      {"lone LF line ends", "Jan\npw\n 5. 3. 97\n#III\n%0.85\n>163\n=0.38\n#II",
       "Jan\npw\n 5. 3. 97\n#III\n%0.85\n>163\n=0.38\n#II"},
      {"lone LF after a variation line", "Jan\npw\n 5. 3. 97\n#III\n%0.85\n>163\n=0.38\n",
       "Jan\npw\n 5. 3. 97\n#III\n%0.85\n>163\n=0.38\n"},
      {"lone LF records with joined markers", "Jan\npw\n 5. 3. 97\n#III%0.85\n>163=0.38\n",
       "Jan\npw\n 5. 3. 97\n#III\r\n%0.85\n>163\r\n=0.38\n"},
      {"empty file", "", "\r\n"},
      {"line ends only", "\r\r\r\r\n", "\r\r\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    WriteFile(dir / "Pisar_A.VX2", c.before);
    const RunResult r = Vx2patch(dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kBegin + kChecking + kOneFile + kEnd);
    EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), c.after);
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"Pisar_A.VX2"});
  }
}

TEST(Vx2patchTest, LargeRecordIsRepairedWhole) {
  // Damage beyond byte 8192 must be repaired, and nothing cut off.
  const std::string good = kHeader + Repeat(kBlock1, 400) + kBlock2;
  const std::string damaged = kHeader + Repeat(kBlock1, 400) + "#I%1.20>120=0.41\r\n";
  ASSERT_GT(damaged.size(), 8192u);
  TempDir dir;
  WriteFile(dir / "Pisar_A.VX2", damaged);
  WriteFile(dir / "Pisar_B.VX2", good + "#IIII\r\n");
  const RunResult r = Vx2patch(dir.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), good);
  EXPECT_EQ(ReadFile(dir / "Pisar_B.VX2"), good + "#IIII");
}

TEST(Vx2patchTest, WorkingDirectoryAndEveryStable) {
  TempDir work;
  const std::string open = kHeader + kBlock1 + "#II";
  WriteFile(work / "Pisar_A.VX2", kHeader + kBlock1);
  WriteFile(work / "pisar_b.vx2", open + "\r\n");
  WriteFile(work / "VX2TYP1.VX2", kHeader.substr(0, kHeader.size() - 2) + "#I");
  // Not records: the weak-spot lesson and the leftovers of an attempt.
  WriteFile(work / "Pisar_As.VX2", "ab#cd\r\n");
  WriteFile(work / "Pisar_A$.VX2", "ab#cd\r\n");
  // "Třída" in code page 852, shown as it is.
  WriteFile(work / "staje.vx2",
            "3A T\xFD\xA1" "da 3.A\r\nchybi Nikde\r\n. Tady\r\nprazdna Prazdna trida\r\n");
  WriteFile(work / "stables.vx2", "3A again\r\n");
  MakeDir(work / "3A");
  WriteFile(work / "3A/Pisar_C.VX2", open + "\r\n");
  WriteFile(work / "3A/PISAR_D.VX2", kHeader + "#III%0.85>163=0.38\r\n");
  MakeDir(work / "prazdna");

  const RunResult r = Vx2patch(work.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, kBegin + kChecking + "Patching...   \b\b\b33%\b\b\b67%\b\b\b100%\n" +
                       "=== Recursing staje.vx2 ===\n"
                       "3A T\xFD\xA1" "da 3.A: Patching...   \b\b\b50%\b\b\b100%\n"
                       "chybi Nikde: I/O Error\n"
                       ". Tady: already done\n"
                       "prazdna Prazdna trida: " + kNoFile +
                       "=== Recursing stables.vx2 ===\n"
                       "3A again: Patching...   \b\b\b50%\b\b\b100%\n" + kEnd);
  EXPECT_EQ(ReadFile(work / "Pisar_A.VX2"), kHeader + kBlock1);
  EXPECT_EQ(ReadFile(work / "pisar_b.vx2"), open);
  EXPECT_EQ(ReadFile(work / "VX2TYP1.VX2"), kHeader + "#I");
  EXPECT_EQ(ReadFile(work / "Pisar_As.VX2"), "ab#cd\r\n");
  EXPECT_EQ(ReadFile(work / "Pisar_A$.VX2"), "ab#cd\r\n");
  EXPECT_EQ(ReadFile(work / "3A/Pisar_C.VX2"), open);
  EXPECT_EQ(ReadFile(work / "3A/PISAR_D.VX2"), kHeader + kBlock1);
  EXPECT_EQ(ListDir(work.path()),
            (std::vector<std::string>{"3A", "Pisar_A$.VX2", "Pisar_A.VX2", "Pisar_As.VX2", "VX2TYP1.VX2",
                                      "pisar_b.vx2", "prazdna", "stables.vx2", "staje.vx2"}));
  EXPECT_EQ(ListDir(work / "3A"), (std::vector<std::string>{"PISAR_D.VX2", "Pisar_C.VX2"}));
}

TEST(Vx2patchTest, WithoutRecordsOrStables) {
  TempDir work;
  WriteFile(work / "readme.txt", "#I\r\n");
  const RunResult r = Vx2patch(work.path());
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, kBegin + kChecking + kNoFile + kEnd);
  EXPECT_EQ(ReadFile(work / "readme.txt"), "#I\r\n");
}

// A pupil's tutor holds a record for a moment: the run says so, waits and
// repairs it.
TEST(Vx2patchTest, RecordHeldForAMomentIsWaitedFor) {
  TempDir work;
  WriteFile(work / "Pisar_A.VX2", kHeader + kBlock1 + "#I\r\n");
  std::optional<HeldFile> held(std::in_place, work / "Pisar_A.VX2");
  const std::string notice = "  Pisar_A.VX2: in use by another workstation, waiting...\n";
  const RunResult r = RunProgram(VX2PATCH_PROGRAM, {}, work.path(), {"", -1, notice, [&] { held.reset(); }});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, kBegin + kChecking + "Patching...   \b\b\b100%\n" + notice + "\n" + kEnd);
  EXPECT_EQ(ReadFile(work / "Pisar_A.VX2"), kHeader + kBlock1 + "#I");
}

TEST(Vx2patchTest, FailedWriteOrRenameLeavesTheRecordAsItWas) {
  const std::string damaged = kHeader + kBlock1 + "#I\r\n";
  {
    SCOPED_TRACE("the temporary file cannot be written");
    TempDir work;
    WriteFile(work / "Pisar_A.VX2", damaged);
    const RunResult r = RunProgram(VX2PATCH_PROGRAM, {}, work.path(), {"", 0});
    EXPECT_EQ(r.exitCode, 101);
    EXPECT_EQ(r.err.rfind("Runtime error 101", 0), 0u) << r.err;
    EXPECT_EQ(ReadFile(work / "Pisar_A.VX2"), damaged);
    EXPECT_EQ(ListDir(work.path()), std::vector<std::string>{"Pisar_A.VX2"});
  }
  {
    SCOPED_TRACE("nothing can be created or renamed in the directory");
    TempDir work;
    WriteFile(work / "Pisar_A.VX2", damaged);
    ImmutableFile fixed(work.path());
    if (!fixed.ok()) GTEST_SKIP() << "this file system cannot make a file immutable";
    const RunResult r = Vx2patch(work.path());
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_EQ(r.err.rfind("Runtime error 5", 0), 0u) << r.err;
    EXPECT_EQ(ReadFile(work / "Pisar_A.VX2"), damaged);
    EXPECT_EQ(ListDir(work.path()), std::vector<std::string>{"Pisar_A.VX2"});
  }
}

}  // namespace
}  // namespace utilities_test
