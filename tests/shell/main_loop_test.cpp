#include "shell/main_loop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "shell/tutor.h"
#include "tests/support/recording_platform.h"

namespace {

// A context whose command steps write what ran into a log.
struct LoggingTutor {
  platform::HeadlessPlatform p;
  shell::Tutor t{p};
  std::vector<std::string> log;
  bool chooserPicks = true;

  LoggingTutor() {
    auto logs = [this](const char* name) { return [this, name](shell::Tutor&) { log.push_back(name); }; };
    t.steps.runAttempt = [this](shell::Tutor& tt) { log.push_back(std::string("attempt ") + tt.lessonKind); };
    t.steps.chooseLesson = [this](shell::Tutor& tt) {
      log.push_back("chooseLesson");
      if (chooserPicks) tt.commandDone = true;
    };
    t.steps.chooseOwnText = [this](shell::Tutor& tt) {
      log.push_back("chooseOwnText");
      if (chooserPicks) tt.commandDone = true;
    };
    t.steps.showHallOfFame = logs("hallOfFame");
    t.steps.compareStables = logs("stables");
    t.steps.showCharAnalysis = logs("charAnalysis");
    t.steps.recallResults = logs("recall");
    t.steps.deleteTypist = [this](shell::Tutor& tt) {
      log.push_back("deleteTypist");
      tt.commandDone = true;
    };
  }
};

struct DispatchCase {
  char key;
  bool weakSpots;
  bool chooserPicks;
  bool done;
  bool back;
  std::vector<std::string> log;
  const char* name;
  friend void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }
};

class DispatchTest : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(DispatchTest, CarriesOutTheCommand) {
  const DispatchCase& c = GetParam();
  LoggingTutor lt;
  lt.chooserPicks = c.chooserPicks;
  lt.t.weakSpotsAvailable = c.weakSpots;
  lt.t.lessonKind = c.key;
  lt.p.Press('a');  // for the screens that wait for a key
  shell::Dispatch(lt.t);
  EXPECT_EQ(lt.t.commandDone, c.done);
  EXPECT_EQ(lt.t.backToLogin, c.back);
  EXPECT_EQ(lt.log, c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DispatchTest,
    ::testing::Values(
        DispatchCase{'D', false, true, true, false, {"attempt D"}, "NextLesson"},
        DispatchCase{'O', false, true, true, false, {"chooseLesson", "attempt O"}, "ChosenLesson"},
        DispatchCase{'O', false, false, false, false, {"chooseLesson"}, "NoLessonChosen"},
        DispatchCase{'S', true, true, true, false, {"attempt S"}, "WeakSpots"},
        DispatchCase{'S', false, true, false, false, {}, "NoWeakSpotsLeavesTheMenu"},
        DispatchCase{'T', false, true, true, false, {"chooseOwnText", "attempt T"}, "OwnText"},
        DispatchCase{'T', false, false, false, false, {"chooseOwnText"}, "NoOwnTextChosen"},
        DispatchCase{'V', false, true, true, false, {"hallOfFame"}, "HallOfFame"},
        DispatchCase{'P', false, true, true, false, {"stables"}, "Stables"},
        DispatchCase{'Z', false, true, true, false, {"charAnalysis"}, "CharAnalysis"},
        DispatchCase{'C', false, true, true, false, {"recall"}, "Recall"},
        DispatchCase{'?', false, true, true, false, {}, "About"},
        DispatchCase{'R', false, true, true, true, {"deleteTypist"}, "DeleteTypist"},
        DispatchCase{'M', false, true, true, true, {}, "ChangeTypist"},
        DispatchCase{'K', false, true, true, true, {}, "Quit"},
        DispatchCase{'X', true, true, false, false, {}, "UnknownLetter"},
        DispatchCase{'d', true, true, false, false, {}, "LowerCaseIsNoCommand"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Dispatch, RecallAndAboutWaitForAKey) {
  for (char key : {'C', '?'}) {
    LoggingTutor lt;
    lt.p.PressAt(3000, 'a');
    lt.t.lessonKind = key;
    shell::Dispatch(lt.t);
    EXPECT_EQ(lt.p.NowMs(), 3000) << key;
    EXPECT_EQ(lt.p.KeysLeft(), 0u) << key;
  }
}

TEST(MainLoop, WithoutALoginTheProgramGoesToItsEnd) {
  platform::HeadlessPlatform p;
  shell::Tutor t(p);
  p.screen.WriteCell(40, 12, {'x', 0x1E});
  shell::MainLoop(t);
  EXPECT_EQ(t.lessonKind, 'K');
  EXPECT_EQ(p.TextAt(40, 12, 1), " ");
  EXPECT_EQ(p.NowMs(), 0);
}

TEST(MainLoop, ServesTypistsUntilQuit) {
  LoggingTutor lt;
  std::string commands = "SXDOOMK";
  size_t next = 0;
  lt.chooserPicks = false;
  lt.t.steps.logIn = [&](shell::Tutor&) { lt.log.push_back("logIn"); };
  lt.t.steps.showMainScreen = [&](shell::Tutor&) { lt.log.push_back("mainScreen"); };
  lt.t.steps.showMenu = [&](shell::Tutor&) { lt.log.push_back("menu"); };
  lt.t.steps.refreshOwnTexts = [&](shell::Tutor&) { lt.log.push_back("ownTexts"); };
  lt.t.steps.readMenuCommand = [&](shell::Tutor& t) {
    ASSERT_LT(next, commands.size());
    t.lessonKind = commands[next++];
    lt.log.push_back(std::string("command ") + t.lessonKind);
    if (t.lessonKind == 'O' && next == 5) lt.chooserPicks = true;  // the second O picks a lesson
  };
  lt.p.Press('a').Press('b');  // the key after each main screen
  shell::MainLoop(lt.t);

  const std::vector<std::string> expected = {
      "logIn",     "mainScreen", "menu",      "ownTexts", "command S",    "menu",     "ownTexts",
      "command X", "menu",       "ownTexts",  "command D", "attempt D",   "menu",     "ownTexts",
      "command O", "chooseLesson", "menu",    "ownTexts", "command O",    "chooseLesson", "attempt O",
      "menu",      "ownTexts",   "command M", "logIn",    "mainScreen",   "menu",     "ownTexts",
      "command K"};
  EXPECT_EQ(lt.log, expected);
  EXPECT_EQ(lt.p.KeysLeft(), 0u);
  EXPECT_EQ(lt.t.lessonKind, 'K');
}

}  // namespace
