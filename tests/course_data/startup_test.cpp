// The configuration and the exercise index in tutor's own start-up, run
// whole on the headless back end.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "course_data/configuration.h"
#include "course_data/exercises.h"
#include "platform/headless/headless.h"
#include "shell/main_loop.h"
#include "shell/tutor.h"
#include "tests/support/temp_dir.h"
#include "tests/support/course_files.h"
#include "tests/course_data/other_workstation.h"

namespace {

// Remembers the adapter at the first key wait (the splash screen) and lets
// a test act at every pause.
class StartupPlatform : public platform::HeadlessPlatform {
 public:
  bool WaitForKey(int timeoutMs) override {
    if (!splashSeen) {
      splash = video;
      splashSeen = true;
    }
    return HeadlessPlatform::WaitForKey(timeoutMs);
  }
  void Delay(int ms) override {
    if (onDelay) onDelay(ms);
    HeadlessPlatform::Delay(ms);
  }

  bool splashSeen = false;
  platform::VideoAdapter splash;
  std::function<void(int)> onDelay;
};

const std::string kSetup =
    CrLf({"{ Cesta k textovym souborum }", "texty", "{ Zvuk: On/Off [Off] }", "On", "{ Klavesnice }",
          "standardn\xA1", "{ Profi mod }", "Yes", "{ Definice barev: LGR DGR WHT BLK LRD RED }",
          "20 2 3 4 5 6 ", "{ chyby }", "1.0 0.5", "{ rychlost }", "100 200", "{ rytmus }", "80 30"});

class StartupTest : public TempDirTest {
 protected:
  platform::HeadlessRun RunCourse() {
    shell::InstallSubsystems(tutor);
    tutor.steps.logIn = nullptr;
    // No login yet: the program ends after the start-up screens.
    p.PressAt(200000, 'a').PressAt(201000, 'b');
    return platform::RunHeadless(p, [this](platform::Platform&) { return shell::RunTutor(tutor, {"NOTEST"}); });
  }

  StartupPlatform p;
  shell::Tutor tutor{p};
};

TEST_F(StartupTest, ReadsTheConfigurationAndBuildsTheIndex) {
  WriteRaw("Setup.VX2", kSetup);
  WriteRaw("Cviceni.VX2", Course(Numbered(10)));
  const platform::HeadlessRun run = RunCourse();
  ASSERT_EQ(run.exitCode, 0) << run.runErrorReport;
  EXPECT_FALSE(run.scriptExhausted);

  const course_data::Configuration& c = tutor.configuration;
  EXPECT_EQ(c.textDir, "texty\\");
  EXPECT_TRUE(c.soundOn);
  EXPECT_TRUE(c.joinLines);
  EXPECT_DOUBLE_EQ(c.maxErrorStart, 1.0);
  EXPECT_EQ(c.minSpeedEnd, 200);
  EXPECT_EQ(c.maxVariationEnd, 30);
  EXPECT_FALSE(c.setupFile);  // handed on and closed
  EXPECT_EQ(tutor.colours.paletteValue, (std::array<uint8_t, 6>{20, 2, 3, 4, 5, 6}));
  EXPECT_EQ(ReadRaw("Setup.VX2"), kSetup);

  // The splash screen shows the configured colours.
  ASSERT_TRUE(p.splashSeen);
  EXPECT_EQ(p.splash.palette[7], 20);
  EXPECT_EQ(p.splash.palette[4], 6);
  EXPECT_EQ(p.splash.border, 20);
  EXPECT_EQ(p.splash.dac[20], platform::StandardDac(20));

  EXPECT_EQ(tutor.exercises.lessonCount, 10);
  EXPECT_EQ(ReadRaw("Cvic_idx.VX2").substr(0, kIndexHeader.size()), kIndexHeader);
}

TEST_F(StartupTest, ACollisionWithAnotherWorkstationIsRetriedUntilItsIndexIsRead) {
  WriteRaw("Cviceni.VX2", Course(Numbered(10)));
  const std::string othersIndex = Index(std::vector<int>(11, 2), std::vector<std::string>(11, "t"));
  OtherWorkstation other;
  other.Start("Cvic_idx.VX2", othersIndex);

  std::vector<std::string> noticeRows;
  std::vector<uint8_t> noticeAttrs;
  p.onDelay = [&](int ms) {
    if (ms != 1000) return;
    // The notice stands during the second; meanwhile the other workstation
    // finishes its index.
    noticeRows.push_back(p.TextAt(69, 1, 12) + "|" + p.TextAt(69, 2, 10) + "|" + p.TextAt(80, 2, 1) + "|" +
                         p.TextAt(69, 3, 12));
    noticeAttrs.push_back(p.AttrAt(72, 2));
    other.Finish();
  };
  const platform::HeadlessRun run = RunCourse();
  ASSERT_EQ(run.exitCode, 0) << run.runErrorReport;

  ASSERT_EQ(noticeRows.size(), 1u);
  EXPECT_EQ(noticeRows[0], "┌──────────┐|│ *kolize*|│|└──────────┘");
  EXPECT_EQ(noticeAttrs[0], 0xF0);  // black on grey, blinking
  EXPECT_EQ(tutor.exercises.lessonCount, 11);
  EXPECT_FALSE(tutor.exercises.indexHeldElsewhere);
  EXPECT_EQ(ReadRaw("Cvic_idx.VX2"), othersIndex);
}

}  // namespace
