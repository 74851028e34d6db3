// The utilities in a class directory shared by pupils and teachers: two
// runs at once, symlinks planted by a pupil, records of other owners.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <string>

#include "tests/utilities/program_runner.h"
#include "tests/utilities/record_texts.h"

namespace utilities_test {
namespace {

std::string Letter(int i) { return std::string(1, static_cast<char>('A' + i)); }

// A record that vx2patch repairs (a block joined to itself) and srovnej
// cuts (one block more than lesson 0), named after its slot.
std::string DamagedRecord(int i) {
  return "Name" + Letter(i) + "\r\nxyz\r\n 5. 3. 97\r\n#III%0.85>163=0.38\r\n";
}

struct Stat {
  ino_t ino = 0;
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};
Stat StatOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return {st.st_ino, st.st_mode & 07777, st.st_uid, st.st_gid};
}

// Two runs of program started together in dir; their exit codes and output.
struct Pair {
  int codes[2] = {-1, -1};
  std::string outs[2];
};
Pair RunTwoAtOnce(const std::string& program, const std::string& args, const std::string& answer,
                  const TempDir& dir) {
  TempDir logs;
  const std::string one = "{ echo " + answer + " | \"$0\" " + args + " >'" + logs / "o1" + "' 2>&1; echo $? >'" +
                          logs / "c1" + "'; }";
  const std::string two = "{ echo " + answer + " | \"$0\" " + args + " >'" + logs / "o2" + "' 2>&1; echo $? >'" +
                          logs / "c2" + "'; }";
  const RunResult r = RunProgram("/bin/sh", {"-c", one + " & " + two + " & wait", program}, dir.path());
  EXPECT_EQ(r.exitCode, 0);
  Pair p;
  for (int k = 0; k < 2; ++k) {
    const std::string n = std::to_string(k + 1);
    p.codes[k] = std::stoi(ReadFile(logs / ("c" + n)));
    p.outs[k] = ReadFile(logs / ("o" + n));
  }
  return p;
}

// Twenty records, two runs at once, round after round: every record keeps
// its own header (with one fixed temporary name and a lock that ended
// before the rename, one typist's record turned up in another's file).
TEST(SharedClassTest, TwoRunsAtOnceNeverExchangeOrLoseARecord) {
  struct Tool {
    const char* program;
    const char* args;
    std::string repaired;  // what a record of slot 0 becomes
  };
  const Tool tools[] = {
      {VX2PATCH_PROGRAM, "", "NameA\r\nxyz\r\n 5. 3. 97\r\n#III\r\n%0.85\r\n>163\r\n=0.38\r\n"},
      {SROVNEJ_PROGRAM, "0", "NameA\r\nxyz\r\n 5. 3. 97\r\n"},
  };
  for (const Tool& tool : tools) {
    SCOPED_TRACE(tool.program);
    TempDir dir;
    int busy = 0;
    for (int round = 0; round < 25; ++round) {
      for (int i = 0; i < 20; ++i) WriteFile(dir / ("Pisar_" + Letter(i) + ".VX2"), DamagedRecord(i));
      const Pair p = RunTwoAtOnce(tool.program, tool.args, "a", dir);
      for (int k = 0; k < 2; ++k) {
        // Either it did the work or it met the other run and said so.
        EXPECT_TRUE(p.codes[k] == 0 || p.codes[k] == 4) << p.codes[k] << "\n" << p.outs[k];
        if (p.codes[k] == 4) {
          ++busy;
          EXPECT_NE(p.outs[k].find(tool.program == std::string(VX2PATCH_PROGRAM) ? "another run is working here"
                                                                                 : "pracuje jiny beh"),
                    std::string::npos)
              << p.outs[k];
        }
      }
      std::vector<std::string> expectedNames;
      for (int i = 0; i < 20; ++i) {
        const std::string name = "Pisar_" + Letter(i) + ".VX2";
        expectedNames.push_back(name);
        std::string expected = tool.repaired;
        expected[4] = static_cast<char>('A' + i);
        ASSERT_EQ(ReadFile(dir / name), expected) << "round " << round << ", " << name;
      }
      ASSERT_EQ(ListDir(dir.path()), expectedNames) << "round " << round;
    }
    std::cout << tool.program << ": the other run was met in " << busy << " of 25 rounds\n";
  }
}

// A run that meets another one changes nothing and says why.
TEST(SharedClassTest, ARunThatMeetsAnotherStopsBeforeChangingAnything) {
  TempDir dir;
  WriteFile(dir / "Pisar_A.VX2", DamagedRecord(0));
  const int held = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  const RunResult v = RunProgram(VX2PATCH_PROGRAM, {}, dir.path());
  EXPECT_EQ(v.exitCode, 4);
  EXPECT_NE(v.out.find("another run is working here: nothing changed\n"), std::string::npos) << v.out;
  const RunResult s = RunProgram(SROVNEJ_PROGRAM, {"0"}, dir.path(), {"a\n"});
  EXPECT_EQ(s.exitCode, 4);
  EXPECT_EQ(s.out, "\n- V adresari prave pracuje jiny beh (srovnej, vx2patch): nic nemenim.\n");
  EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), DamagedRecord(0));
  close(held);
}

// A pupil's symlinks: at the fixed temporary names they are not followed;
// a record that is one is named and left alone, and so is its target.
TEST(SharedClassTest, SymlinksAreNeverFollowedForWriting) {
  TempDir outside;
  WriteFile(outside / "victim", "precious\n");
  TempDir dir;
  WriteFile(dir / "Pisar_A.VX2", DamagedRecord(0));
  ASSERT_EQ(symlink((outside / "victim").c_str(), (dir / "Pisar_B.VX2").c_str()), 0);
  ASSERT_EQ(symlink((outside / "victim").c_str(), (dir / "vx2$$$.$$$").c_str()), 0);
  ASSERT_EQ(symlink((outside / "victim").c_str(), (dir / "srovnej.$$$").c_str()), 0);

  const RunResult v = RunProgram(VX2PATCH_PROGRAM, {}, dir.path());
  EXPECT_EQ(v.exitCode, 0) << v.err;
  EXPECT_NE(v.out.find("  skipped: Pisar_B.VX2 (a symbolic link)\n"), std::string::npos) << v.out;
  EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), "NameA\r\nxyz\r\n 5. 3. 97\r\n#III\r\n%0.85\r\n>163\r\n=0.38\r\n");

  WriteFile(dir / "Pisar_A.VX2", DamagedRecord(0));
  const RunResult s = RunProgram(SROVNEJ_PROGRAM, {"0"}, dir.path(), {"a\n"});
  EXPECT_EQ(s.exitCode, 0) << s.err;
  EXPECT_NE(s.out.find("  Pisar_B.vx2: odkaz na jiny soubor - vynechan\n"), std::string::npos) << s.out;
  EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), "NameA\r\nxyz\r\n 5. 3. 97\r\n");

  EXPECT_EQ(ReadFile(outside / "victim"), "precious\n");
  struct stat st {};
  ASSERT_EQ(lstat((dir / "Pisar_B.VX2").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"Pisar_A.VX2", "Pisar_B.VX2", "srovnej.$$$", "vx2$$$.$$$"}));
}

// The class's group may write the records, and so may the pupils' own
// course afterwards; a record that needs nothing is not touched; a
// read-only one is named and left alone.
TEST(SharedClassTest, RecordsKeepModeAndOwnerAndOnlyChangedOnesAreWritten) {
  TempDir dir;
  const std::string good = kHeader + kBlock1;
  WriteFile(dir / "Pisar_A.VX2", DamagedRecord(0));
  WriteFile(dir / "Pisar_B.VX2", good);
  WriteFile(dir / "Pisar_C.VX2", DamagedRecord(2));
  ASSERT_EQ(chmod((dir / "Pisar_A.VX2").c_str(), 0664), 0);
  ASSERT_EQ(chmod((dir / "Pisar_C.VX2").c_str(), 0444), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown((dir / "Pisar_A.VX2").c_str(), 1234, 4321), 0);
  }
  const Stat a = StatOf(dir / "Pisar_A.VX2"), b = StatOf(dir / "Pisar_B.VX2");

  const RunResult v = RunProgram(VX2PATCH_PROGRAM, {}, dir.path());
  EXPECT_EQ(v.exitCode, 0) << v.err;
  EXPECT_NE(v.out.find("  skipped: Pisar_C.VX2 (read-only)\n"), std::string::npos) << v.out;
  const Stat a2 = StatOf(dir / "Pisar_A.VX2"), b2 = StatOf(dir / "Pisar_B.VX2");
  EXPECT_NE(a2.ino, a.ino);  // replaced...
  EXPECT_EQ(a2.mode, 0664u);  // ...keeping its mode
  if (root) {
    EXPECT_EQ(a2.uid, 1234u);
    EXPECT_EQ(a2.gid, 4321u);
  }
  EXPECT_EQ(b2.ino, b.ino);  // nothing to repair: left alone
  EXPECT_EQ(ReadFile(dir / "Pisar_C.VX2"), DamagedRecord(2));
}

TEST(SharedClassTest, Vx2patchWithAnyArgumentShowsItsUsageAndChangesNothing) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  for (const Case& c : {Case{{"--help"}, 0}, Case{{"-h"}, 0}, Case{{"3A"}, 1}, Case{{"--help", "x"}, 1}}) {
    SCOPED_TRACE(c.args.front());
    TempDir dir;
    WriteFile(dir / "Pisar_A.VX2", DamagedRecord(0));
    const RunResult r = RunProgram(VX2PATCH_PROGRAM, c.args, dir.path());
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.out.rfind("Usage: vx2patch\n", 0), 0u) << r.out;
    EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), DamagedRecord(0));
    EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"Pisar_A.VX2"});
  }
}

}  // namespace
}  // namespace utilities_test

namespace utilities_test {
namespace {

// The class report while a pupil's tutor holds a record for a moment: it
// says so, waits, and reports every pupil.
TEST(SharedClassTest, TheReportWaitsForARecordHeldForAMoment) {
  TempDir dir;
  WriteFile(dir / "Pisar_A.VX2", kHeader + kBlock1);
  WriteFile(dir / "Pisar_B.VX2", "Eva\r\nxyz\r\n 5. 3. 97\r\n" + kBlock2);
  std::optional<HeldFile> held(std::in_place, dir / "Pisar_B.VX2");
  const std::string notice = "Pisar_B.VX2 právě používá jiná stanice, čekám...";
  const RunResult r = RunProgram(VYSLEDKY_PROGRAM, {}, dir.path(), {"", -1, notice, [&] { held.reset(); }});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find(notice), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("Jan"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Eva"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace utilities_test

namespace utilities_test {
namespace {

// History files beside the records (one of them damaged) change nothing
// of what srovnej and vx2patch do and say, and stay as they were.
TEST(SharedClassTest, HistoryFilesAreLeftAloneAndChangeNothing) {
  const std::string history =
      "# historie\n2026-12-31 14:05\tD\t1\tprospěl\t123\t2.50\t12.5\tf 40 250 3 j×3\tj 40 230 0\n";
  const std::string damaged = "ne\x01historie\r\n";
  struct Tool {
    const char* program;
    std::vector<std::string> args;
  };
  for (const Tool& tool : {Tool{VX2PATCH_PROGRAM, {}}, Tool{SROVNEJ_PROGRAM, {"0"}}}) {
    SCOPED_TRACE(tool.program);
    TempDir plain, withHistory;
    for (const TempDir* dir : {&plain, &withHistory})
      for (int i = 0; i < 3; ++i) WriteFile(*dir / ("Pisar_" + Letter(i) + ".VX2"), DamagedRecord(i));
    WriteFile(withHistory / "Pisar_A.hist", history);
    WriteFile(withHistory / "Pisar_B.hist", damaged);
    const RunResult a = RunProgram(tool.program, tool.args, plain.path(), {"a\n"});
    const RunResult b = RunProgram(tool.program, tool.args, withHistory.path(), {"a\n"});
    EXPECT_EQ(a.exitCode, 0) << a.out << a.err;
    EXPECT_EQ(b.exitCode, 0) << b.out << b.err;
    EXPECT_EQ(b.out, a.out);
    for (int i = 0; i < 3; ++i) {
      const std::string name = "Pisar_" + Letter(i) + ".VX2";
      EXPECT_EQ(ReadFile(withHistory / name), ReadFile(plain / name)) << name;
      EXPECT_NE(ReadFile(plain / name), DamagedRecord(i)) << name;  // the tool did its work
    }
    EXPECT_EQ(ReadFile(withHistory / "Pisar_A.hist"), history);
    EXPECT_EQ(ReadFile(withHistory / "Pisar_B.hist"), damaged);
    EXPECT_EQ(ListDir(withHistory.path()).size(), ListDir(plain.path()).size() + 2);
  }
}

}  // namespace
}  // namespace utilities_test
