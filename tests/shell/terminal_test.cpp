// The real program in a real terminal: tmux runs a shell, the shell runs
// tutor, and the test reads the pane.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/recording_platform.h"
#include "tests/support/course_files.h"
#include "tests/support/tmux.h"

namespace {

class TerminalTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteRaw("Cviceni.VX2", Course(Numbered(10)));
#ifndef TUTOR_BINARY
    GTEST_SKIP() << "tutor is not built (no terminal back end)";
#else
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    binary_ = TUTOR_BINARY;
#endif
  }

  // The settings of the shell's terminal as stty reports them.
  static std::string SttyOf(const TmuxSession& tmux) {
    // The quotes keep the typed command from showing the marker itself.
    tmux.Keys(ShellQuoted("stty -a > stty.txt; echo stty-do''ne") + " Enter");
    if (!tmux.WaitFor("stty-done")) return "";
    std::ifstream in("stty.txt");
    std::stringstream text;
    text << in.rdbuf();
    return " " + text.str() + " ";
  }

  static bool HasSetting(const std::string& stty, const std::string& word) {
    for (const char* before : {" ", ";", "\n"})
      for (const char* after : {" ", ";", "\n"})
        if (Contains(stty, before + word + after)) return true;
    return false;
  }

  std::string binary_;
};

TEST_F(TerminalTest, StartUpScreensAndACleanEnd) {
  TmuxSession tmux(root_.string(), "shelltest");
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Keys(ShellQuoted(binary_ + " NOTEST; echo rc=$?") + " Enter");

  ASSERT_TRUE(tmux.WaitFor("nejlepší písař")) << tmux.Pane();
  EXPECT_TRUE(tmux.WaitFor("k u r s   p s a n í"));
  EXPECT_EQ(tmux.Flag("alternate_on"), "1");
  EXPECT_TRUE(Contains(tmux.Coloured(), "38;2;")) << "no 24-bit colour";

  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitFor("Vážení uživatelé,")) << tmux.Pane();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitFor("SYSTÉMOVÉ POŽADAVKY:")) << tmux.Pane();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitFor("Jednotlivé identifikace")) << tmux.Pane();
  tmux.Keys("Escape");  // the quit dialog, answered yes
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("VX II: termynated :-) - (Řádné ukončení programu)")) << tmux.Pane();
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("barvitko")) << tmux.Pane();
  tmux.Keys("a");
  ASSERT_TRUE(tmux.WaitFor("rc=0")) << tmux.Pane();

  const std::string pane = tmux.Pane();
  EXPECT_TRUE(Contains(pane, "One day... software will be free...\nrc=0")) << pane;
  EXPECT_EQ(tmux.Flag("alternate_on"), "0");
  EXPECT_EQ(tmux.Flag("cursor_flag"), "1");
  const std::string stty = SttyOf(tmux);
  EXPECT_TRUE(HasSetting(stty, "icanon")) << stty;
  EXPECT_TRUE(HasSetting(stty, "echo")) << stty;
  EXPECT_TRUE(HasSetting(stty, "isig")) << stty;
}

TEST_F(TerminalTest, CtrlBackspaceOnTheSplashEndsAtOnce) {
  TmuxSession tmux(root_.string(), "shelltest");
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Keys(ShellQuoted(binary_ + " NOTEST; echo rc=$?") + " Enter");
  ASSERT_TRUE(tmux.WaitFor("nejlepší písař")) << tmux.Pane();
  tmux.Keys("-H 08");  // what terminals send for Ctrl+Backspace
  ASSERT_TRUE(tmux.WaitFor("rc=0")) << tmux.Pane();
  // One line says why the program ended, and nothing else is left.
  EXPECT_TRUE(Contains(tmux.Pane(), "\nVX II: termynated :-) - (Uživatelské přerušení)\nrc=0")) << tmux.Pane();
  EXPECT_EQ(tmux.Flag("alternate_on"), "0");
  const std::string stty = SttyOf(tmux);
  EXPECT_TRUE(HasSetting(stty, "icanon")) << stty;
  EXPECT_TRUE(HasSetting(stty, "echo")) << stty;
}

// A fatal end: the normal screen keeps the reason above the farewell.
TEST_F(TerminalTest, AFatalEndLeavesItsReasonOnTheNormalScreen) {
  std::filesystem::remove(root_ / "Cviceni.VX2");
  TmuxSession tmux(root_.string(), "shelltest");
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Keys(ShellQuoted(binary_ + " NOTEST; echo rc=$?") + " Enter");
  ASSERT_TRUE(tmux.WaitFor("nejlepší písař")) << tmux.Pane();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitFor("Vážení uživatelé,")) << tmux.Pane();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitFor("VX II: termynated :-) - (Nenalezen soubor se cvičeními")) << tmux.Pane();
  tmux.Keys("a");
  ASSERT_TRUE(tmux.WaitFor("barvitko")) << tmux.Pane();
  tmux.Keys("a");
  ASSERT_TRUE(tmux.WaitFor("rc=1")) << tmux.Pane();
  EXPECT_TRUE(Contains(tmux.Pane(),
                       "\nVX II: termynated :-) - (Nenalezen soubor se cvičeními: Cviceni.VX2)\n"
                       "One day... software will be free...\nrc=1"))
      << tmux.Pane();
  EXPECT_EQ(tmux.Flag("alternate_on"), "0");
}

// A signal at a wait ends the program in order: one line naming it, the
// terminal given back.
TEST_F(TerminalTest, SigtermLeavesOneLineNamingIt) {
  TmuxSession tmux(root_.string(), "shelltest");
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Keys(ShellQuoted("sh -c 'echo $$ > tutor.pid; exec " + binary_ + " NOTEST'; echo rc=$?") + " Enter");
  ASSERT_TRUE(tmux.WaitFor("nejlepší písař")) << tmux.Pane();
  std::ifstream pidFile(root_ / "tutor.pid");
  pid_t pid = 0;
  ASSERT_TRUE(pidFile >> pid);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(tmux.WaitFor("rc=143")) << tmux.Pane();
  const std::string pane = tmux.Pane();
  EXPECT_TRUE(Contains(pane, "tutor: ended by SIGTERM\nrc=143")) << pane;
  EXPECT_FALSE(Contains(pane, "nejlepší")) << pane;
  EXPECT_EQ(tmux.Flag("alternate_on"), "0");
}

// Behind the too-small notice the program stands still and keys are
// dropped; in a larger window the screen is centred in the border colour.
TEST_F(TerminalTest, NoticeDropsKeysAndALargerWindowCentresTheScreen) {
  TmuxSession tmux(root_.string(), "shelltest", 100, 32);
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Keys(ShellQuoted(binary_ + " NOTEST; echo rc=$?") + " Enter");
  ASSERT_TRUE(tmux.WaitFor("k u r s   p s a n í")) << tmux.Pane();
  std::this_thread::sleep_for(std::chrono::milliseconds(1200));  // the fade is over
  const std::string pane = tmux.Pane();
  const size_t row = pane.find("k u r s   p s a n í");
  const size_t lineStart = pane.rfind('\n', row) + 1;
  // The splash's text keeps its column, 10 further right.
  tmux.Cmd("resize-window -x 80 -y 25");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const std::string small = tmux.Pane();
  const size_t smallRow = small.find("k u r s   p s a n í");
  ASSERT_NE(smallRow, std::string::npos) << small;
  const size_t smallStart = small.rfind('\n', smallRow) + 1;
  EXPECT_EQ(row - lineStart, smallRow - smallStart + 10) << pane;
  tmux.Cmd("resize-window -x 100 -y 32");
  ASSERT_TRUE(tmux.WaitFor("k u r s   p s a n í")) << tmux.Pane();
  // The splash sets the border to its grey; the first rows are surround.
  const std::string coloured = tmux.Coloured();
  EXPECT_TRUE(Contains(coloured.substr(0, coloured.find('\n')), "48;2;170;170;170m")) << coloured;

  tmux.Cmd("resize-window -x 60 -y 20");
  ASSERT_TRUE(tmux.WaitFor("Zvětšete okno terminálu na 80x25")) << tmux.Pane();
  tmux.Keys("Space");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.Cmd("resize-window -x 80 -y 25");
  ASSERT_TRUE(tmux.WaitFor("k u r s   p s a n í")) << tmux.Pane();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(Contains(tmux.Pane(), "Vážení uživatelé,")) << "a key typed behind the notice went through";
  tmux.Keys("Space");
  EXPECT_TRUE(tmux.WaitFor("Vážení uživatelé,")) << tmux.Pane();
}

}  // namespace
