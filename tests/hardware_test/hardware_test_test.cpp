#include "shell/hardware_test.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/headless/headless.h"
#include "tests/support/course_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux.h"

namespace {

// The headless machine with a display of a chosen size, clock readings
// given in turn, and a note of whether "$$$.$$$" exists at every wait.
class TestMachine : public platform::HeadlessPlatform {
 public:
  DisplayCaps Display() override { return display; }
  platform::TimeOfDay Time() override {
    if (readings.empty()) return HeadlessPlatform::Time();
    const platform::TimeOfDay t = readings.front();
    readings.pop_front();
    return t;
  }
  void Delay(int ms) override {
    Look();
    pauses.push_back(ScreenImage());
    HeadlessPlatform::Delay(ms);
  }
  bool WaitForKey(int timeoutMs) override {
    Look();
    return HeadlessPlatform::WaitForKey(timeoutMs);
  }

  DisplayCaps display;
  std::deque<platform::TimeOfDay> readings;
  int waits = 0;
  int waitsWithProbe = 0;
  std::vector<std::vector<platform::Cell>> pauses;  // the screen at every pause

 private:
  std::vector<platform::Cell> ScreenImage() const {
    std::vector<platform::Cell> cells;
    for (int row = 1; row <= 25; ++row)
      for (int col = 1; col <= 80; ++col) cells.push_back(screen.ReadCell(col, row));
    return cells;
  }

 private:
  void Look() {
    ++waits;
    if (std::filesystem::exists(std::filesystem::symlink_status("$$$.$$$"))) ++waitsWithProbe;
  }
};

platform::TimeOfDay At(int s, int ms) { return {9, 0, s, ms}; }

class HardwareTestTest : public TempDirTest {
 protected:
  // The clock readings of a run: the noise's seed, then the loop's two.
  void LoopTakes(platform::TimeOfDay from, platform::TimeOfDay to) { p.readings = {At(0, 0), from, to}; }
  bool PassedMark(int row) { return p.TextAt(39, row, 2) == "██" && p.TextAt(48, row, 2) == "  "; }
  bool FailedMark(int row) { return p.TextAt(48, row, 2) == "██" && p.TextAt(39, row, 2) == "  "; }

  TestMachine p;
};

TEST(VideoCheck, ColourAndAtLeast80x25) {
  using Caps = platform::Platform::DisplayCaps;
  EXPECT_TRUE(shell::VideoPasses(Caps{80, 25, true}));
  EXPECT_TRUE(shell::VideoPasses(Caps{200, 60, true}));
  EXPECT_FALSE(shell::VideoPasses(Caps{79, 25, true}));
  EXPECT_FALSE(shell::VideoPasses(Caps{80, 24, true}));
  EXPECT_FALSE(shell::VideoPasses(Caps{80, 25, false}));
}

TEST(CpuCheck, ElapsedAcrossSecondsAndMidnight) {
  EXPECT_EQ(shell::ElapsedMs(At(5, 200), At(5, 300)), 100);
  EXPECT_EQ(shell::ElapsedMs(At(5, 950), At(6, 50)), 100);
  EXPECT_EQ(shell::ElapsedMs(At(5, 900), At(7, 400)), 1500);  // not 500
  EXPECT_EQ(shell::ElapsedMs({23, 59, 59, 990}, {0, 0, 0, 60}), 70);
}

TEST_F(HardwareTestTest, APassingMachine) {
  const shell::HardwareChecks c = shell::RunHardwareChecks(p);
  if (getenv("SHOW_SCREEN")) std::printf("%s\n", p.ScreenText().c_str());
  EXPECT_TRUE(c.allOk);
  for (int row : {11, 13, 15, 17}) EXPECT_TRUE(PassedMark(row)) << row;
  EXPECT_EQ(p.TextAt(14, 22, 33), "FINAL Q7'S HTEST RESULT: *passed*");
  EXPECT_EQ(p.TextAt(61, 20, 12), "2.0000000000");
  EXPECT_EQ(p.TextAt(63, 5, 10), " └──────┘ ");
  EXPECT_EQ(p.TextAt(37, 9, 6), "Passed");
  EXPECT_EQ(p.AttrAt(39, 11) & 0x0F, 12);
  EXPECT_EQ(p.AttrAt(40, 22) & 0x0F, 15);
  // Paced by 165 one-millisecond steps; the final pause is the caller's.
  EXPECT_EQ(p.NowMs(), 165);
}

// The jumping figure's three places and the thinking cloud are dark grey
// on the grey background at every step of their animations.
TEST_F(HardwareTestTest, TheAnimationsAreDrawnDarkGreyOnGrey) {
  shell::RunHardwareChecks(p);
  ASSERT_EQ(p.pauses.size(), 165u);  // 65 steps of A, 50 of B, 50 of C
  struct Box {
    int col, row, cols, rows;
  };
  auto expectDarkGrey = [&](size_t from, size_t to, const std::vector<Box>& boxes) {
    for (size_t step = from; step < to; ++step)
      for (const Box& b : boxes)
        for (int row = b.row; row < b.row + b.rows; ++row)
          for (int col = b.col; col < b.col + b.cols; ++col)
            ASSERT_EQ(p.pauses[step][(row - 1) * 80 + col - 1].attr, 0x78)
                << "step " << step + 1 << " at (" << col << "," << row << ")";
  };
  expectDarkGrey(0, 65, {{60, 11, 3, 3}, {66, 10, 3, 3}, {72, 11, 3, 3}});
  expectDarkGrey(65, 115, {{71, 15, 2, 3}});
  expectDarkGrey(115, 165, {{62, 21, 12, 1}});
  // Something is drawn there, not only blanks.
  EXPECT_NE(p.pauses[0][(12 - 1) * 80 + 61 - 1].ch, ' ');
  EXPECT_NE(p.pauses[164][(21 - 1) * 80 + 62 - 1].ch, ' ');
}

TEST_F(HardwareTestTest, EachCheckAtItsBoundary) {
  struct Case {
    const char* what;
    platform::Platform::DisplayCaps display;
    int64_t diskFree;
    int loopMs;
    int failedRow;  // 0: all pass
  };
  const Case cases[] = {
      {"80x25 in colour", {80, 25, true}, 10000, 100, 0},
      {"a screen of 79 columns", {79, 25, true}, 10000, 100, 11},
      {"a screen of 24 rows", {80, 24, true}, 10000, 100, 11},
      {"no colour", {80, 25, false}, 10000, 100, 11},
      {"9999 free bytes", {80, 25, true}, 9999, 100, 13},
      {"free space unknown", {80, 25, true}, -1, 100, 13},
      {"a loop of 101 ms", {80, 25, true}, 10000, 101, 17},
  };
  for (const Case& c : cases) {
    p.display = c.display;
    p.diskFree = c.diskFree;
    LoopTakes(At(3, 500), At(3, 500 + c.loopMs));
    const shell::HardwareChecks result = shell::RunHardwareChecks(p);
    EXPECT_EQ(result.allOk, c.failedRow == 0) << c.what;
    for (int row : {11, 13, 15, 17}) EXPECT_EQ(FailedMark(row), row == c.failedRow) << c.what << " row " << row;
    EXPECT_EQ(p.TextAt(40, 22, 6), c.failedRow == 0 ? "passed" : "failed") << c.what;
  }
}

TEST_F(HardwareTestTest, TheLoopIsMeasuredAcrossASecondBoundary) {
  LoopTakes(At(3, 950), At(4, 51));
  EXPECT_FALSE(shell::RunHardwareChecks(p).cpuOk);
  EXPECT_NE(p.TextAt(61, 20, 12), "2.0000000000");
  EXPECT_EQ(p.TextAt(61, 20, 2), "2.");
  LoopTakes(At(3, 950), At(4, 50));
  EXPECT_TRUE(shell::RunHardwareChecks(p).cpuOk);
}

TEST_F(HardwareTestTest, AVideoFailureShowsTheOtherMonitorFace) {
  p.display = {40, 25, true};
  EXPECT_FALSE(shell::RunHardwareChecks(p).videoOk);
  EXPECT_EQ(p.TextAt(63, 5, 10), " ┌──────┐ ");
}

TEST_F(HardwareTestTest, TheProbeFileNeverOutlivesTheCheck) {
  EXPECT_TRUE(shell::RunHardwareChecks(p).diskWriteOk);
  EXPECT_GT(p.waits, 100);
  EXPECT_EQ(p.waitsWithProbe, 0);
  EXPECT_FALSE(Exists("$$$.$$$"));
}

TEST_F(HardwareTestTest, AnotherRunsProbeIsLeftAloneAndTheCheckPasses) {
  WriteRaw("$$$.$$$", "not ours");
  EXPECT_TRUE(shell::RunHardwareChecks(p).diskWriteOk);
  EXPECT_EQ(ReadRaw("$$$.$$$"), "not ours");
}

TEST_F(HardwareTestTest, ADirectoryWithoutWriteRightsFailsTheWriteCheck) {
  // Even root cannot create a file in a directory that is gone.
  MakeDir("gone");
  std::filesystem::current_path("gone");
  std::filesystem::remove(root_ / "gone");
  EXPECT_FALSE(shell::CanCreateFileHere());
  std::filesystem::current_path(root_);
  if (geteuid() != 0) {
    MakeDir("ro");
    std::filesystem::permissions("ro", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    std::filesystem::current_path("ro");
    EXPECT_FALSE(shell::CanCreateFileHere());
    EXPECT_FALSE(Exists("$$$.$$$"));
    std::filesystem::current_path(root_);
    std::filesystem::permissions("ro", std::filesystem::perms::owner_all);
  }
}

TEST_F(HardwareTestTest, AFailedTestListsWhatIsMissingInOrderAfterAKey) {
  MakeDir("gone");
  std::filesystem::current_path("gone");
  std::filesystem::remove(root_ / "gone");
  p.display = {80, 25, false};
  p.diskFree = 0;
  LoopTakes(At(3, 0), At(3, 500));
  p.PressAt(5000, 'x');
  const platform::HeadlessRun run = platform::RunHeadless(p, [](platform::Platform& q) {
    shell::HardwareTest(q);
    return 99;
  });
  std::filesystem::current_path(root_);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(p.NowMs(), 5000);
  EXPECT_EQ(p.RowText(1).substr(0, 34), "- an EGA/VGA graphic card required");
  EXPECT_EQ(p.RowText(2).substr(0, 44), "- at least 10 kB of free disk space required");
  EXPECT_EQ(p.RowText(3).substr(0, 45), "- rights for read/write from/to disk required");
  EXPECT_EQ(p.RowText(4).substr(0, 34), "- faster CPU is highly recommended");
  EXPECT_EQ(p.RowText(5).substr(0, 58), "Q7's HTEST error: Some old crock detected on your desk ;-)");
  EXPECT_EQ(p.AttrAt(1, 1), 0x07);

  // Only what failed is listed.
  TestMachine q;
  q.diskFree = 9999;
  q.PressAt(5000, 'x');
  EXPECT_EQ(platform::RunHeadless(q, [](platform::Platform& m) {
              shell::HardwareTest(m);
              return 99;
            }).exitCode,
            0);
  EXPECT_EQ(q.RowText(1).substr(0, 44), "- at least 10 kB of free disk space required");
  EXPECT_EQ(q.RowText(2).substr(0, 17), "Q7's HTEST error:");
}

TEST_F(HardwareTestTest, AKeyEndsTheFinalPauseAndIsDropped) {
  p.PressAt(200, 'x');
  shell::HardwareTest(p);
  EXPECT_EQ(p.NowMs(), 200);
  EXPECT_EQ(p.KeysLeft(), 0u);

  TestMachine q;
  q.PressAt(1000, 'y');
  shell::HardwareTest(q);
  EXPECT_EQ(q.NowMs(), 165 + 250);
  EXPECT_EQ(q.KeysLeft(), 1u);
}

TEST_F(HardwareTestTest, TypedAheadKeysAreDroppedBeforeThePause) {
  p.PressAt(0, 'x');
  shell::HardwareTest(p);
  EXPECT_EQ(p.NowMs(), 165 + 250);
  EXPECT_EQ(p.KeysLeft(), 0u);
}

#ifdef TUTOR_BINARY
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(HardwareTestTest, TheRealProgramPassesTheTestInATerminal) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  WriteRaw("Cviceni.VX2", Course(Numbered(10)));
  TmuxSession tmux(root_.string(), "hwtest");
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Keys(ShellQuoted(std::string(TUTOR_BINARY) + "; echo rc=$?") + " Enter");
  ASSERT_TRUE(tmux.WaitFor("FINAL Q7'S HTEST RESULT: *passed*")) << tmux.Pane();
  const std::string pane = tmux.Pane();
  EXPECT_TRUE(Contains(pane, "2.0000000000")) << pane;
  // The start-up screens follow the passed test.
  ASSERT_TRUE(tmux.WaitFor("k u r s   p s a n í")) << tmux.Pane();
  EXPECT_FALSE(Exists("$$$.$$$"));
  tmux.Keys("-H 08");  // Ctrl+Backspace ends the program
  ASSERT_TRUE(tmux.WaitFor("rc=0")) << tmux.Pane();
}
#endif

}  // namespace
