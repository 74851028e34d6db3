/*
 * Runs the tutor's start-up on a headless platform with scripted keys and a simulated clock, so
 * that times, screens, colours and exit codes can be compared exactly. A test puts its files into
 * a fresh current directory, builds a Tutor on the platform, replaces or clears entries of its
 * steps, and calls either one start-up function or the whole of RunTutor under RunHeadless, which
 * turns the way the run ended into an exit code. InstallSubsystems fills in the steps, so a test
 * that wants its own step sets it after that call. RecordingPlatform is used where a screen must
 * be examined after later ones have replaced it. The tests under TUTOR_BINARY start the built
 * program through a shell instead.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "course_data/configuration.h"
#include "course_data/course_fault.h"
#include "evaluation/hall_of_fame.h"
#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/dos_errors.h"
#include "platform/errors.h"
#include "platform/headless/headless.h"
#include "platform/look_ahead.h"
#include "shell/main_loop.h"
#include "screen_kit/termination.h"
#include "shell/tutor.h"
#include "tests/support/recording_platform.h"
#include "tests/support/course_files.h"
#include "tests/support/gone_process.h"
#include "tests/support/unprivileged.h"

namespace {

using platform::Cp;

// The program takes its parameters in code page 852 while the literals here are UTF-8, so a test
// with the tutor's own view of the command line converts them first.
std::vector<std::string> CpArgs(const std::vector<std::string>& utf8) {
  std::vector<std::string> args;
  for (const std::string& a : utf8) args.push_back(Cp(a));
  return args;
}

// One command line and what ParseCommandLine must make of it. The relative directory ends in a
// backslash so that a file name can be appended directly, while the full path has none: for DATA
// they are ".\DATA\" and the start directory followed by "\DATA".
struct CommandLineCase {
  const char* name;
  std::vector<std::string> args;
  std::string dataDir;
  bool skipHardwareTest;
  std::string fullBelowStart;  // dataDirFull after the start directory
  friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

// Gives the parameters real directories to find: DATA with SUB inside it, and NOTESTS, whose name
// only begins like the switch. The directory case names are in capitals on disk, which lets a
// lower-case parameter prove that the search ignores case.
class CommandLineTest : public TempDirTest, public ::testing::WithParamInterface<CommandLineCase> {
 protected:
  void SetUp() override {
    // The base goes first because it creates root_ and makes it the current directory; the paths
    // below are built from root_.
    TempDirTest::SetUp();
    std::filesystem::create_directories(root_ / "DATA" / "SUB");
    std::filesystem::create_directories(root_ / "NOTESTS");
  }
};

// The start directory is read before parsing and compared again afterwards. A parser that checks a
// directory by changing into it must therefore change back, whether the directory was found or
// not.
TEST_P(CommandLineTest, ChoosesTheDataDirectory) {
  const CommandLineCase& c = GetParam();
  platform::HeadlessPlatform p;
  shell::Tutor t(p);
  const std::string start = platform::dos::GetDir();
  shell::ParseCommandLine(t, CpArgs(c.args));
  EXPECT_EQ(t.dataDir, c.dataDir);
  EXPECT_EQ(t.skipHardwareTest, c.skipHardwareTest);
  EXPECT_EQ(t.startDir, start);
  EXPECT_EQ(t.dataDirFull, start + c.fullBelowStart);
  EXPECT_EQ(platform::dos::GetDir(), start);
}

// A parameter is the switch when it ends in NOTEST in any case, so XNOTEST skips the hardware test
// while NOTESTS is looked up as a directory and TEST, too short to hold the switch, falls back as
// a missing one. Several directories nest in the order given. When one part is missing the whole
// path is dropped: DATA followed by NOWHERE gives ".\", not ".\DATA\".
INSTANTIATE_TEST_SUITE_P(
    Parameters, CommandLineTest,
    ::testing::Values(CommandLineCase{"NoParameters", {}, ".\\", false, ""},
                      CommandLineCase{"NotestInAnyCase", {"notest"}, ".\\", true, ""},
                      CommandLineCase{"Directory", {"DATA"}, ".\\DATA\\", false, "\\DATA"},
                      CommandLineCase{"LeadingBackslashDropped", {"\\DATA"}, ".\\DATA\\", false, "\\DATA"},
                      CommandLineCase{"TrailingBackslashNotDoubled", {"DATA\\"}, ".\\DATA\\", false, "\\DATA"},
                      CommandLineCase{"LowerCaseFindsTheDirectory", {"data"}, ".\\DATA\\", false, "\\DATA"},
                      CommandLineCase{"DirectoryAndSwitch", {"DATA", "/NOTEST"}, ".\\DATA\\", true, "\\DATA"},
                      CommandLineCase{"SwitchFirst", {"/notest", "data"}, ".\\DATA\\", true, "\\DATA"},
                      CommandLineCase{"NestedDirectories", {"DATA", "SUB"}, ".\\DATA\\SUB\\", false, "\\DATA\\SUB"},
                      CommandLineCase{"DriveCannotBeBelow", {"C:\\DATA"}, ".\\", false, ""},
                      CommandLineCase{"AnyPrefixBeforeNotest", {"XNOTEST"}, ".\\", true, ""},
                      CommandLineCase{"NotestsNamesADirectory", {"NOTESTS"}, ".\\NOTESTS\\", false, "\\NOTESTS"},
                      CommandLineCase{"MissingDirectoryFallsBack", {"NOWHERE"}, ".\\", false, ""},
                      CommandLineCase{"MissingNestedFallsBack", {"DATA", "NOWHERE"}, ".\\", false, ""},
                      CommandLineCase{"ShorterThanTheSwitch", {"TEST"}, ".\\", false, ""}),
    [](const auto& test) { return std::string(test.param.name); });

// The layout option beside the other parameters: it names no directory,
// the last one counts, and the environment's value (put first by main)
// gives way to the command line's.
TEST_F(CommandLineTest, TheLayoutOptionSetsTheWorkstationsKeyboard) {
  using platform::KeyLayout;
  // The first row fixes the default, qwertz. The third gives the value as a parameter of its own
  // and in capitals, and DATA must still be the only directory found. The last row returns to the
  // default after us, which shows that a later option replaces an earlier one even when it asks
  // for the default.
  const struct {
    std::vector<std::string> args;
    KeyLayout layout;
    const char* dataDir;
  } cases[] = {
      {{"DATA"}, KeyLayout::kQwertz, ".\\DATA\\"},
      {{"--rozlozeni=us", "DATA"}, KeyLayout::kUs, ".\\DATA\\"},
      {{"DATA", "--rozlozeni", "UK", "NOTEST"}, KeyLayout::kUk, ".\\DATA\\"},
      {{"--rozlozeni=us", "--rozlozeni=qwerty"}, KeyLayout::kQwerty, ".\\"},
      {{"--rozlozeni=us", "--rozlozeni=qwertz"}, KeyLayout::kQwertz, ".\\"},
  };
  for (const auto& c : cases) {
    platform::HeadlessPlatform p;
    shell::Tutor t(p);
    shell::ParseCommandLine(t, c.args);
    EXPECT_EQ(p.GetKeyLayout(), c.layout) << c.args.front();
    EXPECT_EQ(t.dataDir, c.dataDir) << c.args.front();
    EXPECT_FALSE(shell::CommandLineProblem(c.args)) << c.args.front();
  }
  // Three ways to be wrong: an unknown name, an option at the very end with no value after it, and
  // an empty value. In the third list the valid us before it does not help, because the last
  // option counts.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--rozlozeni=de"}, {"DATA", "--rozlozeni"},
                                             {"--rozlozeni=us", "--rozlozeni="}}) {
    const auto problem = shell::CommandLineProblem(bad);
    ASSERT_TRUE(problem) << bad.back();
    // rfind with position 0 can match only at the start of the text, so a result of 0 means that
    // the text begins with this prefix. The same test is used for the other messages below.
    EXPECT_EQ(problem->rfind("tutor: neznámé rozložení klávesnice", 0), 0u) << *problem;
  }
}

// The size of the largest free block offered to the allocation and the text expected on the exit
// screen. The buffer needs 17340 bytes, and the message names the difference: 17339 available
// leaves 1 missing, 0 leaves all 17340.
struct MemoryCase {
  size_t maxAvail;
  const char* message;  // null: the buffer is allocated
  friend void PrintTo(const MemoryCase& c, std::ostream* os) { *os << "largest block " << c.maxAvail; }
};

class LessonBufferTest : public ::testing::TestWithParam<MemoryCase> {};

TEST_P(LessonBufferTest, AllocatesOrNamesTheMissingBytes) {
  platform::HeadlessPlatform p;
  shell::Tutor t(p);
  t.maxAvail = GetParam().maxAvail;
  // The body returns 42 only if AllocateLessonBuffer comes back. On a short heap the fatal exit
  // leaves the body early and shows its screen, and since the script holds no key the run ends
  // there with scriptExhausted set.
  const auto run = platform::RunHeadless(p, [&t](platform::Platform&) {
    shell::AllocateLessonBuffer(t);
    return 42;
  });
  if (GetParam().message == nullptr) {
    EXPECT_EQ(run.exitCode, 42);
    ASSERT_TRUE(t.lessonLines);
    t.lessonLines[shell::Tutor::kLessonBufferBytes - 1] = 1;  // the whole block is there
  } else {
    EXPECT_TRUE(run.scriptExhausted);  // the exit screen waits for a key
    EXPECT_FALSE(t.lessonLines);
    // The first 25 characters are plain ASCII, so cutting the UTF-8 row by bytes cannot split a
    // character here. The part with accented letters is searched for in the whole row instead.
    EXPECT_EQ(p.RowText(1).substr(0, 25), "VX II: termynated :-) - (");
    EXPECT_TRUE(Contains(p.RowText(1), GetParam().message)) << p.RowText(1);
  }
}

INSTANTIATE_TEST_SUITE_P(Heap, LessonBufferTest,
                         ::testing::Values(MemoryCase{17340, nullptr},
                                           MemoryCase{17339, "(Nedostatek paměti v hromadě - chybí 1 bajtů)"},
                                           MemoryCase{0, "(Nedostatek paměti v hromadě - chybí 17340 bajtů)"}));

// A moment and its two fields on the splash. The clock is always five columns, with a space before
// a one-digit hour, and the date six, with a space after a one-digit day, so the expected strings
// include the padding.
struct ClockCase {
  platform::TimeOfDay time;
  platform::Date date;
  std::string clock;  // columns 6-10 of row 21
  std::string day;    // columns 14-19
  friend void PrintTo(const ClockCase& c, std::ostream* os) { *os << c.clock << " " << c.day; }
};

class SplashClockTest : public ::testing::TestWithParam<ClockCase> {};

TEST_P(SplashClockTest, ShowsTimeAndDate) {
  platform::HeadlessPlatform p(GetParam().time, GetParam().date);
  shell::Tutor t(p);
  shell::ShowSplash(t);
  EXPECT_EQ(p.TextAt(6, 21, 5), GetParam().clock);
  EXPECT_EQ(p.TextAt(14, 21, 6), GetParam().day);
  EXPECT_EQ(p.AttrAt(6, 21), 0x78);
}

// The third row stands just before the next minute and must still read 0:00, as seconds are cut
// off and not rounded. The last number of each date is its weekday counted from Sunday as 0.
INSTANTIATE_TEST_SUITE_P(Times, SplashClockTest,
                         ::testing::Values(ClockCase{{9, 5, 0, 0}, {2026, 12, 31, 4}, " 9:05", "Dec 31"},
                                           ClockCase{{14, 30, 0, 0}, {2026, 1, 1, 4}, "14:30", "Jan 1 "},
                                           ClockCase{{0, 0, 59, 999}, {2026, 7, 9, 4}, " 0:00", "Jul 9 "},
                                           ClockCase{{23, 59, 0, 0}, {2026, 5, 10, 0}, "23:59", "May 10"},
                                           ClockCase{{10, 10, 0, 0}, {2026, 2, 28, 6}, "10:10", "Feb 28"}));

// Six registers with 64 steps each make 384 pauses, and 768 ms over them is 2 ms a pause. The
// registers take turns, one step each per round, and RecordingPlatform copies the adapter before
// each pause, so entry n shows the state after step n + 1 overall.
TEST(Splash, FadesEachRegisterFromBlackInSixtyFourSteps) {
  RecordingPlatform p;
  shell::Tutor t(p);
  const kit::ScreenColours& c = t.colours;
  bool tickerRan = false;
  // The ticker's step must find the fade finished: the six registers already hold their full
  // colours when it is called.
  t.steps.showStartupBest = [&](shell::Tutor&) {
    tickerRan = true;
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(p.video.dac[c.paletteValue[i]], c.shown[i]);
  };
  shell::ShowSplash(t);

  ASSERT_EQ(p.delays.size(), 64u * 6);
  EXPECT_EQ(p.NowMs(), 768);
  EXPECT_TRUE(tickerRan);
  // The screen border follows the first of the six palette values.
  EXPECT_EQ(p.video.border, c.paletteValue[0]);
  // At the first pause the first register has had one step, the others none.
  for (size_t i = 1; i < 6; ++i) EXPECT_EQ(p.delays[0].dac[c.paletteValue[i]], (platform::Rgb6{0, 0, 0})) << i;
  // Halfway: register 1 at step 32, register 2 still at step 31.
  const platform::VideoAdapter& half = p.delays[6 * 31];
  // 31 complete rounds fill entries 0 to 185, so entry 186 is taken right after the first
  // register's 32nd step. The multiplication comes before the integer division, which rounds down:
  // a full value of 63 gives 63 * 31 / 64 = 30 at step 31.
  EXPECT_EQ(half.dac[c.paletteValue[0]].r, c.shown[0].r * 32 / 64);
  EXPECT_EQ(half.dac[c.paletteValue[1]].g, c.shown[1].g * 31 / 64);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(p.video.dac[c.paletteValue[i]], c.shown[i]);
}

// A key already waiting at 0 and one arriving during the fade must both stop it without a further
// pause. With pauses of 2 ms, 300 falls exactly at the end of the 150th, so the clock has to stand
// at 300 and not at 302.
TEST(Splash, AKeyEndsTheFadeAtOnceAndSkipsTheTicker) {
  for (int64_t keyAt : {0, 300}) {
    platform::HeadlessPlatform p;
    shell::Tutor t(p);
    bool tickerRan = false;
    t.steps.showStartupBest = [&](shell::Tutor&) { tickerRan = true; };
    p.PressAt(keyAt, 'a');
    shell::ShowSplash(t);
    EXPECT_EQ(p.NowMs(), keyAt);
    EXPECT_FALSE(tickerRan);
    EXPECT_EQ(p.KeysLeft(), 1u);  // left for the pause that follows
    // Ending early must not leave half-faded colours: the registers jump to their final values.
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(p.video.dac[t.colours.paletteValue[i]], t.colours.shown[i]);
  }
}

// The outer frame covers columns 59 to 78 and rows 19 to 24, the inner one columns 61 to 76 and
// rows 21 to 23. Bright and dark edges are swapped between them: the outer is 0x7F at the top left
// and 0x78 at the bottom right, the inner the reverse, so one looks raised and the other sunk.
TEST(Splash, DrawsTheBestTypistsPanel) {
  platform::HeadlessPlatform p;
  shell::Tutor t(p);
  shell::ShowSplash(t);
  EXPECT_EQ(p.TextAt(59, 19, 20), "┌──────────────────┐");
  EXPECT_EQ(p.AttrAt(59, 19), 0x7F);
  EXPECT_EQ(p.AttrAt(78, 24), 0x78);
  EXPECT_EQ(p.TextAt(61, 21, 16), "┌──────────────┐");
  EXPECT_EQ(p.AttrAt(61, 21), 0x78);
  EXPECT_EQ(p.AttrAt(76, 23), 0x7F);
  // No showStartupBest step is set here, so the 14 columns inside the inner frame stay blank.
  EXPECT_EQ(p.TextAt(62, 22, 14), std::string(14, ' '));
  EXPECT_EQ(p.screen.CursorCol(), 1);
  EXPECT_EQ(p.screen.CursorRow(), 1);
}

// A whole run needs a course to index.
class WholeProgramTest : public TempDirTest {
 protected:
  // Ten lessons are the fewest a course may have, so this is the smallest one the program accepts.
  void SetUp() override {
    TempDirTest::SetUp();
    WriteRaw("Cviceni.VX2", Course(Numbered(10)));
  }
};

// The program with every subsystem but nobody to log in: it ends after
// the start-up screens.
int StartUpAndEnd(platform::Platform& p, const std::vector<std::string>& args) {
  // logIn is cleared after InstallSubsystems, which would otherwise put it back. An empty step is
  // passed over, so RunTutor goes on from the introductory screens to its normal end.
  shell::Tutor t(p);
  shell::InstallSubsystems(t);
  t.steps.logIn = nullptr;
  return shell::RunTutor(t, args);
}

// Nobody presses a key before 70000, so the waits run out by themselves: the fade ends at 768, and
// three waits of 20000 lead to 60768. The closing screen there has no time limit and takes the key
// at 70000; the second one takes the key at 71000.
TEST_F(WholeProgramTest, EachIntroductoryScreenStaysTwentySeconds) {
  RecordingPlatform p;
  p.PressAt(70000, 'a').PressAt(71000, 'b');
  const auto run = platform::RunHeadless(p, [](platform::Platform& q) { return StartUpAndEnd(q, {"NOTEST"}); });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.scriptExhausted);
  // Five waits in all: three timed ones and two blocking ReadKey calls, which RecordingPlatform
  // marks with -2. One more or less would mean that a screen was added or lost.
  ASSERT_EQ(p.waits.size(), 5u);
  const struct {
    int64_t atMs;
    int timeoutMs;
    const char* shows;
  } expected[] = {
      {768, 20000, "nejlepší písař"},
      {20768, 20000, "    Vážení uživatelé,"},
      {40768, 20000, "SYSTÉMOVÉ POŽADAVKY:"},
      {60768, -2, "VX II: termynated :-) - (Řádné ukončení programu)"},
      {70000, -2, "barvitko"},
  };
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(p.waits[i].atMs, expected[i].atMs) << i;
    EXPECT_EQ(p.waits[i].timeoutMs, expected[i].timeoutMs) << i;
    EXPECT_TRUE(Contains(p.waits[i].screen, expected[i].shows)) << i << "\n" << p.waits[i].screen;
  }
  EXPECT_EQ(p.RowText(1).substr(0, 35), "One day... software will be free...");
  EXPECT_EQ(p.NowMs(), 71000);
}

// The keys come 1000 ms apart, the first at 1000 and so after the fade's end at 768. Three keys
// leave the introductory screens and two the closing ones, which uses up the script at 5000.
TEST_F(WholeProgramTest, KeysMoveThroughTheScreensToTheEnd) {
  platform::HeadlessPlatform p;
  for (int i = 0; i < 5; ++i) p.Press(' ', 1000);
  const auto run = platform::RunHeadless(p, [](platform::Platform& q) { return StartUpAndEnd(q, {"notest"}); });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.scriptExhausted);
  EXPECT_EQ(p.KeysLeft(), 0u);
  EXPECT_EQ(p.NowMs(), 5000);
  // The program's own font must not outlive the run; the adapter's font is back at the end.
  EXPECT_EQ(p.video.font, platform::FontKind::Adapter);
  EXPECT_EQ(p.RowText(1).substr(0, 35), "One day... software will be free...");
}

// Code 127 arrives in the first timed wait, between 768 and 20768. The closing screens are not
// shown for a key: the script has none left, yet it is not exhausted and the clock stays at 5000.
TEST_F(WholeProgramTest, CtrlBackspaceOnTheSplashEndsAtOnce) {
  platform::HeadlessPlatform p;
  p.PressAt(5000, 127);
  const auto run = platform::RunHeadless(p, [](platform::Platform& q) { return StartUpAndEnd(q, {"NOTEST"}); });
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_FALSE(run.scriptExhausted);
  EXPECT_EQ(p.NowMs(), 5000);
  EXPECT_EQ(p.RowText(1).substr(0, 35), "One day... software will be free...");
}

// The start's clean-up of what killed runs left, in the class and in the
// start directory, is done by the time the run is over, however it ends:
// on the splash, and before the work done ahead has begun, normally or by
// a run-time error.
TEST_F(WholeProgramTest, StaleTemporariesAreGoneWhenTheRunIsOver) {
  // A temporary's name carries the number of the process that wrote it. The clean-up may remove
  // those of a process that is gone and must keep those of a running one, for which this test's
  // own number serves.
  const std::string dead = std::to_string(GoneProcessId()), alive = std::to_string(getpid());
  const std::vector<std::string> stale = {"DATA/vx2$$$.$$$." + dead + ".1", "Setup.$$$." + dead + ".2"};
  const std::string living = "DATA/vx2$$$.$$$." + alive + ".1";
  const struct {
    const char* name;
    bool heldBack;  // as a directory slow to list holds it back
    bool runError;
    int exitCode;
  } cases[] = {{"ends on the splash", false, false, 0},
               {"ends before the look-ahead begins", true, false, 0},
               {"a run-time error before it begins", true, true, 5}};
  for (const auto& c : cases) {
    // The files are written anew for each case because the previous run has deleted the stale
    // ones.
    for (const std::string& name : stale) WriteRaw(name, "half");
    WriteRaw(living, "half");
    platform::dos::HoldLookAhead(c.heldBack);
    platform::HeadlessPlatform p;
    p.PressAt(1000, 127);
    shell::Tutor t(p);
    shell::InstallSubsystems(t);
    t.steps.logIn = nullptr;
    // Throwing from the configuration step ends the run ahead of the splash, while the clean-up is
    // still held back. The error's number, 5, becomes the exit code.
    if (c.runError)
      t.steps.readConfiguration = [](shell::Tutor&) { throw platform::RunError(5, "Reset Setup.VX2"); };
    const auto run = platform::RunHeadless(p, [&t](platform::Platform&) { return shell::RunTutor(t, {"DATA", "NOTEST"}); });
    // The hold belongs to the whole process and not to this Tutor, so it is lifted before the next
    // case and before the wait below, which expects no work to remain.
    platform::dos::HoldLookAhead(false);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name << run.runErrorReport;
    EXPECT_TRUE(platform::dos::AwaitLookAhead(0)) << c.name;  // nothing left at work
    for (const std::string& name : stale) EXPECT_FALSE(Exists(name)) << c.name << " " << name;
    EXPECT_TRUE(Exists(living)) << c.name;
  }
}

// The steps of the other subsystems run in their places, in order.
struct Logged {
  std::string step;
  int64_t atMs;
};

// The steps note their name and the clock, and check the state that earlier parts of the start-up
// must have left for them. InstallSubsystems is not called, so only the four steps set here run
// and there is no log-in.
TEST_F(WholeProgramTest, StepsJoinTheStartUpInOrder) {
  for (bool notest : {false, true}) {
    std::filesystem::create_directories(root_ / "STABLE");
    platform::HeadlessPlatform p;
    p.PressAt(70000, 'a').PressAt(71000, 'b');
    shell::Tutor t(p);
    std::vector<Logged> log;
    int indexCalls = 0;
    const std::string start = platform::dos::GetDir();
    t.steps.hardwareTest = [&](shell::Tutor& tt) {
      log.push_back({"hardwareTest", p.NowMs()});
      EXPECT_EQ(p.video.font, platform::FontKind::Adapter);  // before the font
      // The hardware test comes before the lesson buffer is allocated; the configuration step
      // after it already finds the buffer.
      EXPECT_FALSE(tt.lessonLines);
    };
    t.steps.readConfiguration = [&](shell::Tutor& tt) {
      log.push_back({"readConfiguration", p.NowMs()});
      EXPECT_TRUE(tt.lessonLines);
      EXPECT_EQ(p.video.font, platform::FontKind::Program);
      // The mask keeps the background colour of the attribute, which is 1. The screen looks black
      // only because DAC register 1 has been set to black.
      EXPECT_EQ(p.AttrAt(40, 12) & 0x70, 0x10);  // the black screen
      EXPECT_EQ(p.video.dac[1], (platform::Rgb6{0, 0, 0}));
      // The change has to reach the adapter and the shown colours before the splash fades; the
      // ticker's step then finds 23 as the border and register 23 at full colour.
      tt.colours.paletteValue[0] = 23;
      kit::ApplyPaletteValues(p.video, tt.colours);
      kit::ReadBackShownColours(p.video, tt.colours);
    };
    t.steps.showStartupBest = [&](shell::Tutor& tt) {
      log.push_back({"showStartupBest", p.NowMs()});
      EXPECT_EQ(p.video.border, 23);
      EXPECT_EQ(p.video.dac[23], tt.colours.shown[0]);
      // Leaves the current directory changed on purpose. The index step, which runs later, must
      // find itself back in the start directory.
      platform::dos::ChDir("STABLE");  // the best-typist search wanders
    };
    t.steps.loadExerciseIndex = [&](shell::Tutor& tt) {
      log.push_back({"loadExerciseIndex", p.NowMs()});
      EXPECT_EQ(platform::dos::GetDir(), start);
      // The comparison binds tighter than the assignment, so the flag is true on the first call
      // and false on the second. A set flag makes the start-up call the step again, hence the two
      // entries at 40768 in the expected list.
      tt.exercises.indexHeldElsewhere = ++indexCalls == 1;  // one collision, then success
    };
    const auto run = platform::RunHeadless(p, [&t, notest](platform::Platform&) {
      return shell::RunTutor(t, notest ? std::vector<std::string>{"NOTEST"} : std::vector<std::string>{});
    });
    EXPECT_EQ(run.exitCode, 0);
    std::vector<std::string> steps;
    for (const Logged& l : log) steps.push_back(l.step + "@" + std::to_string(l.atMs));
    std::vector<std::string> expected = {"hardwareTest@0", "readConfiguration@0", "showStartupBest@768",
                                         "loadExerciseIndex@40768", "loadExerciseIndex@40768"};
    // With NOTEST the hardware test is left out and nothing else moves, as the step takes no time
    // on this clock.
    if (notest) expected.erase(expected.begin());
    EXPECT_EQ(steps, expected);
  }
}

// The buffer is allocated before the configuration is read, so a heap of 1000 bytes must end the
// run without reaching that step. The two keys are for the closing screens, and with the default
// gap between keys the clock ends at 200.
TEST_F(WholeProgramTest, ShortHeapEndsBeforeTheScreenTurnsBlack) {
  platform::HeadlessPlatform p;
  p.Press('a').Press('b');
  shell::Tutor t(p);
  t.maxAvail = 1000;
  bool configured = false;
  t.steps.readConfiguration = [&](shell::Tutor&) { configured = true; };
  const auto run = platform::RunHeadless(p, [&t](platform::Platform&) { return shell::RunTutor(t, {"NOTEST"}); });
  EXPECT_EQ(run.exitCode, kit::kFatalExitCode);
  EXPECT_FALSE(configured);
  EXPECT_EQ(p.NowMs(), 200);
}

// Every end with a fatal message exits with the one code a script can
// test; the course's own faults end so wherever they are met.
TEST_F(WholeProgramTest, FatalMessagesEndWithTheFatalExitCode) {
  // The first three cases fail while the course is read; the last has a valid course and throws
  // from the log-in step, after the start-up is over. Nine lessons lie just below the lower limit
  // of 10.
  struct Case {
    const char* name;
    std::string course;  // empty: no exercise file
    bool faultInTheMenu;
    const char* shows;
  };
  const Case cases[] = {
      {"no exercise file", "", false, "Nenalezen soubor se cvičeními: Cviceni.VX2"},
      {"too few lessons", Course(Numbered(9)), false, "Počet lekcí v souboru musí být v rozmezí 10..236"},
      {"text before the first separator", "x\r\n" + Course(Numbered(10)), false, "musí začínat oddělovačem"},
      {"a fault met later", Course(Numbered(10)), true, "(porucha)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the course and its index go, so that no case can work from an index that an earlier one
    // has written.
    std::filesystem::remove("Cviceni.VX2");
    std::filesystem::remove("Cvic_idx.VX2");
    if (!c.course.empty()) WriteRaw("Cviceni.VX2", c.course);
    RecordingPlatform p;
    for (int i = 0; i < 6; ++i) p.Press(' ', 1000);
    shell::Tutor t(p);
    shell::InstallSubsystems(t);
    // These steps have no part in the faults tested. Cleared steps are skipped, which leaves the
    // course as the one thing that can end the run.
    t.steps.hardwareTest = nullptr;
    t.steps.readConfiguration = nullptr;
    t.steps.showStartupBest = nullptr;
    if (c.faultInTheMenu) {
      // The message is converted to code page 852 as the screen needs it; the exit screen puts it
      // in parentheses.
      t.steps.logIn = [](shell::Tutor&) { throw course_data::CourseFault(Cp("porucha")); };
    }
    const auto run = platform::RunHeadless(p, [&t](platform::Platform&) { return shell::RunTutor(t, {"NOTEST"}); });
    EXPECT_EQ(run.exitCode, kit::kFatalExitCode) << run.runErrorReport;
    // The message is looked for on all the recorded screens, because a later closing screen has
    // replaced it by the end of the run.
    bool shown = false;
    for (const auto& wait : p.waits) shown = shown || Contains(wait.screen, c.shows);
    EXPECT_TRUE(shown);
  }
}

// The counterpart of the fatal cases: a user who breaks off with Ctrl+Backspace is not an error to
// a calling script, any more than one who goes through to the end.
TEST_F(WholeProgramTest, TheNormalEndAndTheUsersInterruptionExitWithZero) {
  for (bool interrupt : {false, true}) {
    platform::HeadlessPlatform p;
    if (interrupt) {
      p.PressAt(5000, 127);
    } else {
      for (int i = 0; i < 5; ++i) p.Press(' ', 1000);
    }
    const auto run = platform::RunHeadless(p, [](platform::Platform& q) { return StartUpAndEnd(q, {"NOTEST"}); });
    EXPECT_EQ(run.exitCode, 0) << interrupt;
  }
}

// A question is answered even when it follows other parameters, such as DATA. For an ordinary or
// empty command line the result is empty, which means that the program should start.
TEST(CommandLine, HelpAndVersionAreAnsweredWithoutStarting) {
  for (const char* ask : {"--help", "-h"}) {
    const auto answer = shell::CommandLineAnswer({"DATA", ask});
    ASSERT_TRUE(answer) << ask;
    EXPECT_EQ(answer->rfind("Použití: tutor [adresář ...] [NOTEST] [--rozlozeni=ROZLOŽENÍ]\n", 0), 0u);
    // The layout names are searched with a space on either side, so that " us " cannot be found
    // inside a longer word.
    for (const char* topic : {"NOTEST", "Ctrl+Backspace", "README.md", "Návratový kód", "--rozlozeni=",
                              "VX_ROZLOZENI", " qwertz ", " qwerty ", " us ", " uk "})
      EXPECT_TRUE(Contains(*answer, topic)) << topic;
  }
  const auto version = shell::CommandLineAnswer({"--version"});
  ASSERT_TRUE(version);
  EXPECT_EQ(*version, "tutor (Vortaxa II) 2.1\n");
  EXPECT_FALSE(shell::CommandLineAnswer({"DATA", "NOTEST"}));
  EXPECT_FALSE(shell::CommandLineAnswer({}));
}

TEST(CommandLine, SoundOptionsAreTakenOutOfTheParametersAndTheEnvironment) {
  using platform::sound::SoundWish;
  // The sound options stand between the others to show that they alone are removed and the order
  // of the rest is kept. The two last arguments of the call are the environment's sound and
  // volume; here both lose, zvonek to tony and 10 to 55.
  std::vector<std::string> args = {"DATA", "--zvuk=tony", "NOTEST", "--hlasitost=55"};
  platform::sound::SoundOptions options;
  EXPECT_FALSE(shell::TakeSoundOptions(args, options, "zvonek", "10"));
  EXPECT_EQ(args, (std::vector<std::string>{"DATA", "NOTEST"}));
  EXPECT_EQ(options.wish, SoundWish::Tones);  // the command line over the environment
  EXPECT_EQ(options.volumePercent, 55);

  std::vector<std::string> none = {"DATA"};
  platform::sound::SoundOptions defaults;
  // Null stands for a variable that is not set. With no option either, the defaults remain: Auto
  // and 30 percent.
  EXPECT_FALSE(shell::TakeSoundOptions(none, defaults, nullptr, nullptr));
  EXPECT_EQ(defaults.wish, SoundWish::Auto);
  EXPECT_EQ(defaults.volumePercent, 30);

  // An unknown sound, a volume above the range, which is refused and not cut down, and a bad value
  // that comes from the environment while the parameters are in order.
  for (const auto& [arg, env] : {std::pair<const char*, const char*>{"--zvuk=hlasite", nullptr},
                                 {"--hlasitost=150", nullptr}, {"DATA", "piskot"}}) {
    std::vector<std::string> bad = {arg};
    platform::sound::SoundOptions o;
    const auto error = shell::TakeSoundOptions(bad, o, env, nullptr);
    ASSERT_TRUE(error) << arg;
    EXPECT_EQ(error->rfind("tutor: ", 0), 0u) << *error;
  }
}

#ifdef TUTOR_BINARY
// The real program started by a shell without a terminal: its exit code
// (-1 when it did not exit) and what it wrote on stdout and stderr.
std::pair<int, std::string> RunTutorCommand(const std::string& command) {
  std::string out;
  // Input comes from /dev/null and stderr is joined to stdout, so the one pipe carries both in a
  // single text.
  FILE* pipe = popen((command + " </dev/null 2>&1").c_str(), "r");
  if (!pipe) return {-1, out};
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
  // The pipe has been read to its end before it is closed; closing it earlier could kill a program
  // that was still writing.
  const int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

TEST(CommandLine, TheProgramPrintsItsHelpAndEndsWithZero) {
  const auto [exitCode, out] = RunTutorCommand(std::string(TUTOR_BINARY) + " --help");
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(out.rfind("Použití: tutor", 0), 0u) << out;
}

// The layout comes from the option or the environment; one the course does
// not know stops the program before it takes the terminal.
TEST(CommandLine, TheProgramRefusesAnUnknownLayout) {
  // The second form sets the variable for that one command only, by the shell's own syntax, and
  // leaves the environment of the tests alone.
  for (const std::string& how : {std::string(TUTOR_BINARY) + " --rozlozeni=azerty",
                                "VX_ROZLOZENI=azerty " + std::string(TUTOR_BINARY)}) {
    const auto [exitCode, out] = RunTutorCommand(how);
    EXPECT_EQ(exitCode, 1) << how;
    // The whole output is compared, not just its beginning: anything sent to set up the terminal
    // before the refusal would make this fail.
    EXPECT_EQ(out, "tutor: neznámé rozložení klávesnice \"azerty\" (lze us, uk, qwerty, qwertz)\n") << how;
  }
}
#endif

// The start directory is named on disk in characters code page 852 lacks:
// the course still finds its way back to it.
TEST_F(WholeProgramTest, AStartDirectoryOutsideTheCodePageIsReturnedTo) {
  // The course is copied while root_ is still the current directory, since its source path is
  // relative. The DATA parameter makes the program deal with a second directory and still come
  // back.
  const std::filesystem::path odd = root_ / "日本語";
  std::filesystem::create_directories(odd / "DATA");
  std::filesystem::copy_file("Cviceni.VX2", odd / "Cviceni.VX2");
  std::filesystem::current_path(odd);
  platform::HeadlessPlatform p;
  for (int i = 0; i < 5; ++i) p.Press(' ', 1000);
  const auto run = platform::RunHeadless(p, [](platform::Platform& q) { return StartUpAndEnd(q, {"DATA", "NOTEST"}); });
  EXPECT_EQ(run.exitCode, 0) << run.runErrorReport;
  EXPECT_EQ(std::filesystem::current_path(), odd);
  // The index lands beside the course in the start directory, although DATA was given as the data
  // directory.
  EXPECT_TRUE(std::filesystem::exists(odd / "Cvic_idx.VX2"));
}

// A start directory removed under the program is an error, never the root.
TEST_F(WholeProgramTest, AStartDirectoryThatIsGoneIsARunTimeError) {
  // The machine may have such a file of its own in the root directory. Only if there was none can
  // the check at the end tell that the program created one.
  const bool rootHadSetup = std::filesystem::exists("/Setup.VX2");
  std::filesystem::create_directories(root_ / "gone");
  std::filesystem::current_path(root_ / "gone");
  // The directory is empty and may be removed while it is current; the process is then left
  // without a valid path to it.
  std::filesystem::remove(root_ / "gone");
  platform::HeadlessPlatform p;
  shell::Tutor t(p);
  shell::InstallSubsystems(t);
  const auto run = platform::RunHeadless(p, [&t](platform::Platform&) { return shell::RunTutor(t, {"NOTEST"}); });
  // Back to a directory that exists before the results are checked, as the current one is gone.
  std::filesystem::current_path(root_);
  EXPECT_EQ(run.exitCode, 3) << run.runErrorReport;
  if (!rootHadSetup) {
    EXPECT_FALSE(std::filesystem::exists("/Setup.VX2"));
  }
}

// The configured colours go onto the adapter and what it shows is read
// back for the splash's fade.
TEST_F(WholeProgramTest, TheConfiguredPaletteGoesOnTheAdapter) {
  std::string setup;
  // Only the colour line of the default configuration is replaced. The double space in it must not
  // count as an empty number, and 300 is more than a byte holds.
  for (const std::string& line : course_data::DefaultSetupLines())
    setup += (line == "7 56 63 0 60 4 " ? std::string("1 2  3 4 5 300 ") : line) + "\r\n";
  WriteRaw("Setup.VX2", setup);
  WriteRaw("standardní", "title\r\n{\r\n");
  platform::HeadlessPlatform p;
  shell::Tutor t(p);
  shell::InstallSubsystems(t);
  t.steps.readConfiguration(t);
  // Only the low byte of a value is kept: 300 - 256 = 44.
  const std::array<uint8_t, 6> values = {1, 2, 3, 4, 5, 300 & 0xFF};
  EXPECT_EQ(t.colours.paletteValue, values);
  // The six configured values belong to these colour numbers, in this order. A colour number
  // selects a palette entry, and that entry selects a DAC register: the third value, 3, goes into
  // palette[15], and the colour shown is the one in dac[3].
  const std::array<int, 6> colourNumbers = {7, 8, 15, 0, 12, 4};
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.video.palette[colourNumbers[i]], values[i]);
    EXPECT_EQ(t.colours.shown[i], p.video.dac[values[i]]);
  }
  // Colour numbers outside the six keep the standard palette.
  EXPECT_EQ(p.video.palette[1], platform::kStandardPalette[1]);
  // Palette value 3 is cyan in the standard DAC.
  EXPECT_EQ(t.colours.shown[2], (platform::Rgb6{0, 42, 42}));
}

}  // namespace

namespace {

// The start-up's configuration step alone, with the program's subsystems,
// on the headless machine.
platform::HeadlessRun ReadConfigurationStep(RecordingPlatform& p, shell::Tutor& t) {
  // Installs the subsystems itself, so the caller passes a plain Tutor. There are no keys in the
  // script: messages have to go away by their time limit, and the caller reads them from p.waits.
  shell::InstallSubsystems(t);
  return platform::RunHeadless(p, [&t](platform::Platform&) {
    t.steps.readConfiguration(t);
    return 0;
  });
}

// A configuration shared through a symlink that lacks lines is used as it
// is, and the start-up says so on a line of its own.
TEST_F(WholeProgramTest, ASharedConfigurationLackingLinesIsNamedOnTheScreen) {
  std::filesystem::create_directories("shared");
  std::string setup;
  // Just the first eight lines are written, fewer than the program expects.
  for (size_t i = 0; i < 8; ++i) setup += course_data::DefaultSetupLines()[i] + "\r\n";
  WriteRaw("shared/Setup.VX2", setup);
  // The target of a symlink is resolved from the directory that holds the link, here the test's
  // root.
  std::filesystem::create_symlink("shared/Setup.VX2", "Setup.VX2");
  WriteRaw("standardní", "title\r\n{\r\n");
  RecordingPlatform p;
  shell::Tutor t(p);
  const auto run = ReadConfigurationStep(p, t);
  EXPECT_EQ(run.exitCode, 0) << run.runErrorReport;
  ASSERT_FALSE(p.waits.empty());
  EXPECT_TRUE(Contains(p.waits.front().screen, "Setup.VX2 je sdílený odkaz a chybí mu řádky")) << p.waits.front().screen;
  EXPECT_EQ(p.waits.front().timeoutMs, 3000);
  // The shared file keeps its exact bytes. Filling in the missing lines through the link would
  // change the configuration for others who use it.
  EXPECT_EQ(ReadRaw("shared/Setup.VX2"), setup);
}

// A school directory the pupils may not write: the start says so once, in
// one line; the hall of fame after a lesson and on 'V' then shows the
// default list instead of ending the program, and nothing is created. A
// deletion, which must store the total, ends with the error and keeps the
// record.
TEST_F(WholeProgramTest, AHallOfFameThatCannotBeWrittenIsSaidAtTheStart) {
  WriteRaw("standardní", "title\r\n{\r\n");
  std::string setup;
  for (const std::string& line : course_data::DefaultSetupLines()) setup += line + "\r\n";
  WriteRaw("Setup.VX2", setup);
  WriteRaw("Pisar_A.VX2", "Eva\r\n\r\n 1.  1. 20\r\n");
  // The owner keeps all rights, so the test can still clean up after itself; group and others may
  // read and enter but not write.
  std::filesystem::permissions(root_, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                          std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                          std::filesystem::perms::others_exec);
  // Each check that fails returns its own number, from 10 to 14, so the comparison at the end
  // tells which one it was. 0 means that all of them passed.
  const int code = AsUnprivileged([] {
    RecordingPlatform p;
    shell::Tutor t(p);
    const auto run = ReadConfigurationStep(p, t);
    if (run.exitCode != 0 || p.waits.empty()) return 10;
    if (!Contains(p.waits.back().screen, "Síň slávy HOF.VX2 zde nelze zapsat")) return 11;
    platform::HeadlessPlatform q;
    // The list waits for a key, and with an empty script that wait throws. The exception is
    // expected and leaves the list on the screen of q for the check below.
    try {
      evaluation::ShowHallOfFame(q, ".\\", 'A', 'V');
    } catch (const platform::ScriptExhausted&) {
    }
    if (q.TextAt(19, 15, 8) != "Klávesák") return 12;
    try {
      // The deletion must throw; getting past the call is itself a failure. The error has to be
      // the refused access and not some other one.
      evaluation::ShowHallOfFame(q, ".\\", 'A', 'R');
      return 13;
    } catch (const platform::RunError& e) {
      if (e.code() != platform::dos::kAccessDenied) return 14;
    }
    return 0;
  });
  // Giving up privileges takes root, so the test is skipped for other users and where the switch
  // did not work.
  if (code == kCannotRunUnprivileged || ::geteuid() != 0) GTEST_SKIP() << "needs a user without write permission here";
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(Exists("HOF.VX2"));
  EXPECT_TRUE(Exists("Pisar_A.VX2"));
}

// A configuration that names places outside the class for the texts and
// the keyboard: neither is used, and the start says so, a line for each.
TEST_F(WholeProgramTest, PlacesOutsideTheClassAreRefusedOnTheScreen) {
  // Sixteen lines are written, with two replaced: index 1, the directory of the texts, climbs out
  // with "..", and index 5, the keyboard, starts at the root of the disk.
  std::string setup;
  for (size_t i = 0; i < 16; ++i)
    setup += (i == 1 ? std::string("..\\..") : i == 5 ? std::string("\\etc\\passwd") : course_data::DefaultSetupLines()[i]) + "\r\n";
  WriteRaw("Setup.VX2", setup);
  RecordingPlatform p;
  shell::Tutor t(p);
  const auto run = ReadConfigurationStep(p, t);
  EXPECT_EQ(run.exitCode, 0) << run.runErrorReport;
  // Exactly two messages, the texts first. The refusal is not fatal, as the step still ends with
  // 0.
  ASSERT_EQ(p.waits.size(), 2u);
  EXPECT_TRUE(Contains(p.waits[0].screen, "Adresář textů ze Setup.VX2 je mimo adresář třídy")) << p.waits[0].screen;
  EXPECT_TRUE(Contains(p.waits[1].screen, "Klávesnice ze Setup.VX2 je mimo adresář třídy")) << p.waits[1].screen;
  // The texts fall back to the class directory itself, and the keyboard has no picture lines
  // because nothing was loaded.
  EXPECT_EQ(t.configuration.textDir, ".\\");
  EXPECT_EQ(t.keyboard.keyboardPictureLines, 0);
}

}  // namespace
