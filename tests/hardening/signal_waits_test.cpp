// The real tutor in a real terminal (tmux), told to stop by SIGHUP,
// SIGTERM or SIGINT at each kind of wait: start-up screens, login, menu,
// typing and result screens, and by every other signal that ends a
// process mid-lesson. It ends with 128 + the signal, the terminal is as it
// was before (line discipline, normal screen, cursor shown), and a
// next-lesson attempt leaves its leftovers, so nothing typed is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "course_data/typist_record.h"
#include "tests/support/course_files.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux.h"

namespace {

// How long a screen may take to come on a loaded machine.
constexpr int kPatienceMs = 20000;

enum class Wait { kStartUp, kLogin, kMenu, kTyping, kResults };

const char* WaitName(Wait w) {
  switch (w) {
    case Wait::kStartUp: return "StartUp";
    case Wait::kLogin: return "Login";
    case Wait::kMenu: return "Menu";
    case Wait::kTyping: return "Typing";
    case Wait::kResults: return "Results";
  }
  return "?";
}

class SignalAtWait : public TempDirTest, public ::testing::WithParamInterface<std::tuple<Wait, int>> {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    std::vector<Lesson> lessons = {{"Lekce 1", {"fff jjj", "ddd kkk"}}};
    for (int k = 2; k <= 10; ++k) lessons.push_back({"Lekce " + std::to_string(k), {"fdjk"}});
    WriteRaw("Cviceni.VX2", Course(lessons));
    std::filesystem::copy_file(std::filesystem::path(VX_SOURCE_DIR) / "data" / "standardní", "standardní");
  }

  // Drives the course to the wait; false (with the pane) when it never came.
  static ::testing::AssertionResult ReachWait(const TmuxSession& tmux, Wait wait) {
    const auto expect = [&](const char* text) {
      return tmux.WaitFor(text, kPatienceMs) ? ::testing::AssertionSuccess()
                                : ::testing::AssertionFailure() << "no \"" << text << "\" in\n" << tmux.Pane();
    };
    if (auto r = expect("nejlepší písař"); !r || wait == Wait::kStartUp) return r;
    tmux.Keys("Space");
    if (auto r = expect("Vážení uživatelé,"); !r) return r;
    tmux.Keys("Space");
    if (auto r = expect("SYSTÉMOVÉ POŽADAVKY:"); !r) return r;
    tmux.Keys("Space");
    if (auto r = expect("Jednotlivé identifikace"); !r) return r;
    tmux.Type("a");
    if (auto r = expect("Klapkáč 2"); !r) return r;
    tmux.Type("Ev");
    if (wait == Wait::kLogin) return ::testing::AssertionSuccess();
    tmux.Type("a\r");
    tmux.Type("abc\r");
    tmux.Type("abc\r");
    if (auto r = expect("% chyb"); !r) return r;
    tmux.Keys("Space");
    if (auto r = expect("Zvolte si některou"); !r || wait == Wait::kMenu) return r;
    tmux.Type("da");
    if (auto r = expect("STATUS:"); !r) return r;
    tmux.Keys("Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tmux.Type("fff jjj\r", 120);
    // Line 2 at the top of the screen: line 1 is done.
    if (wait == Wait::kTyping) return expect("│ │ ddd kkk");
    tmux.Type("ddd kkk\r", 120);
    return expect("Na základě celkové analýzy");
  }
};

TEST_P(SignalAtWait, EndsWithTheTerminalRestored) {
  const auto [wait, sig] = GetParam();
  TmuxSession tmux(root_.string(), "hardsig");
  ASSERT_TRUE(tmux.WaitFor("$"));
  // The shell records the terminal's settings before and after the run.
  tmux.Keys(ShellQuoted("stty -g > before.stty; sh -c 'echo $$ > tutor.pid; exec " + std::string(VX_TUTOR) +
                        " NOTEST'; echo rc=$?; stty -g > after.stty; echo fin\"\"ished") +
            " Enter");
  ASSERT_TRUE(ReachWait(tmux, wait));
  ASSERT_TRUE(Exists("tutor.pid"));
  const pid_t pid = static_cast<pid_t>(std::stol(ReadRaw("tutor.pid")));
  ASSERT_EQ(kill(pid, sig), 0);

  ASSERT_TRUE(tmux.WaitFor("finished", kPatienceMs)) << tmux.Pane();
  std::smatch rc;
  const std::string pane = tmux.Pane();
  ASSERT_TRUE(std::regex_search(pane, rc, std::regex("rc=([0-9]+)"))) << pane;
  EXPECT_EQ(std::stoi(rc[1]), 128 + sig) << pane;
  EXPECT_EQ(ReadRaw("after.stty"), ReadRaw("before.stty")) << "the line discipline was not given back";
  const auto flag = [&](const char* name) {
    std::string v = tmux.Cmd(std::string("display -p '#{") + name + "}'");
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
  };
  EXPECT_EQ(flag("alternate_on"), "0") << "still on the program's screen";
  EXPECT_EQ(flag("cursor_flag"), "1") << "the cursor stays hidden";
  EXPECT_EQ(flag("mouse_any_flag"), "0");
  EXPECT_EQ(flag("keypad_flag"), "0");

  if (wait == Wait::kTyping) {
    // Interrupted after its first line: the attempt resumes at line 2.
    ASSERT_TRUE(Exists("Pisar_A$.VX2")) << "the typed line was lost";
    EXPECT_EQ(ReadRaw("Pisar_A$.VX2").substr(0, 3), "2\r\n");
  }
}

// A classmate's program reads the record while the lesson's last line is
// typed: the typing screen shows the collision, and a hang-up then keeps
// the whole attempt in the leftovers (past its last line) with the record
// as it was; the next start records it.
class HeldRecordAtTheEnd : public SignalAtWait {};

TEST_F(HeldRecordAtTheEnd, AHangUpKeepsTheAttemptAndTheNextStartRecordsIt) {
  TmuxSession tmux(root_.string(), "hardheld");
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Keys(ShellQuoted("sh -c 'echo $$ > tutor.pid; exec " + std::string(VX_TUTOR) + " NOTEST'; echo rc=$?") +
            " Enter");
  ASSERT_TRUE(ReachWait(tmux, Wait::kTyping));
  const std::string record = ReadRaw("Pisar_A.VX2");
  LockHolder classmate;
  classmate.Hold("Pisar_A.VX2");
  tmux.Type("ddd kkk\r", 120);
  ASSERT_TRUE(tmux.WaitFor("*kolize*", kPatienceMs)) << tmux.Pane();
  ASSERT_EQ(kill(static_cast<pid_t>(std::stol(ReadRaw("tutor.pid"))), SIGHUP), 0);
  ASSERT_TRUE(tmux.WaitFor("rc=129", kPatienceMs)) << tmux.Pane();
  classmate.Release();
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), record);
  ASSERT_TRUE(Exists("Pisar_A$.VX2")) << "the typed lesson was lost";
  EXPECT_EQ(ReadRaw("Pisar_A$.VX2").substr(0, 3), "3\r\n");

  tmux.Keys("clear Enter");
  tmux.Keys(ShellQuoted(std::string(VX_TUTOR) + " NOTEST; echo rc=$?") + " Enter");
  ASSERT_TRUE(tmux.WaitFor("nejlepší písař", kPatienceMs)) << tmux.Pane();
  for (const char* screen : {"Vážení uživatelé,", "SYSTÉMOVÉ POŽADAVKY:", "Jednotlivé identifikace"}) {
    tmux.Keys("Space");
    ASSERT_TRUE(tmux.WaitFor(screen, kPatienceMs)) << tmux.Pane();
  }
  tmux.Type("a");
  tmux.Type("abc\r");
  ASSERT_TRUE(tmux.WaitFor("% chyb", kPatienceMs)) << tmux.Pane();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitFor("Zvolte si některou", kPatienceMs)) << tmux.Pane();
  tmux.Type("da");
  ASSERT_TRUE(tmux.WaitFor("(pokr.)", kPatienceMs)) << tmux.Pane();
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("Na základě celkové analýzy", kPatienceMs)) << tmux.Pane();
  const std::vector<std::string> lines = course_data::ReadRecordLines("Pisar_A.VX2");
  ASSERT_EQ(lines.size(), 7u) << ReadRaw("Pisar_A.VX2");
  EXPECT_EQ(lines[3], "#I");
  EXPECT_FALSE(Exists("Pisar_A$.VX2"));
}

std::string TestName(const ::testing::TestParamInfo<SignalAtWait::ParamType>& run) {
  return std::string(WaitName(std::get<0>(run.param))) + "_SIG" + sigabbrev_np(std::get<1>(run.param));
}

INSTANTIATE_TEST_SUITE_P(EveryWait, SignalAtWait,
                         ::testing::Combine(::testing::Values(Wait::kStartUp, Wait::kLogin, Wait::kMenu,
                                                              Wait::kTyping, Wait::kResults),
                                            ::testing::Values(SIGHUP, SIGTERM, SIGINT)),
                         TestName);

INSTANTIATE_TEST_SUITE_P(MidLesson, SignalAtWait,
                         ::testing::Combine(::testing::Values(Wait::kTyping),
                                            ::testing::Values(SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2)),
                         TestName);

}  // namespace
