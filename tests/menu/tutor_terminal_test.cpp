// The real tutor in a real terminal, the road of a first lesson: a new
// typist logs in, types lesson 1 key by key, sees the verdict, comes back
// to the menu and quits.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "course_data/typist_record.h"
#include "tests/support/course_files.h"
#include "tests/support/recording_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux.h"

namespace {

// The course directory for the terminal test. Where the tutor's binary or tmux is absent, SetUp
// skips and gtest leaves the test body out, so binary_ is filled whenever a body runs.
class TutorTerminalTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
#ifndef TUTOR_BINARY
    GTEST_SKIP() << "tutor is not built (no terminal back end)";
#else
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    binary_ = TUTOR_BINARY;
#endif
    // Lesson 1 holds just the two lines typed in the test below, so a change here must be made
    // there too; lessons 2 to 10 fill the course up to ten.
    std::vector<Lesson> lessons = {{"Lekce 1", {"fff jjj", "ddd kkk"}}};
    for (int k = 2; k <= 10; ++k) lessons.push_back({"Lekce " + std::to_string(k), {"fdjk"}});
    WriteRaw("Cviceni.VX2", Course(lessons));
    std::filesystem::copy_file(std::filesystem::path(VX_SOURCE_DIR) / "data" / "standardní", "standardní");
  }
  std::string binary_;
};

TEST_F(TutorTerminalTest, LoginFirstLessonVerdictMenuAndQuit) {
  TmuxSession tmux(root_.string(), "tutortest");
  ASSERT_TRUE(tmux.WaitFor("$"));
  // The shell prints the exit code once the tutor has ended. The command as echoed still reads
  // rc=$?, so it cannot satisfy the last wait, which is for rc=0.
  tmux.Keys(ShellQuoted(binary_ + " NOTEST; echo rc=$?") + " Enter");

  ASSERT_TRUE(tmux.PassIntroScreens());
  ASSERT_TRUE(tmux.WaitFor("Jednotlivé identifikace")) << tmux.Pane();
  EXPECT_TRUE(tmux.WaitFor("volno"));
  tmux.Type("a");
  ASSERT_TRUE(tmux.WaitFor("Klapkáč 2")) << tmux.Pane();
  tmux.Type("Eva\r");
  tmux.Type("abc\r");
  tmux.Type("abc\r");

  ASSERT_TRUE(tmux.WaitFor("% chyb")) << tmux.Pane();
  EXPECT_TRUE(tmux.WaitFor("Písař(ka): Eva")) << tmux.Pane();
  EXPECT_TRUE(tmux.WaitFor("Odhad konce: vůbec netuším")) << tmux.Pane();
  tmux.Keys("Space");

  ASSERT_TRUE(tmux.WaitFor("Zvolte si některou")) << tmux.Pane();
  EXPECT_TRUE(tmux.WaitFor("pokus o zdolání Další lekce (Lekce 1)")) << tmux.Pane();
  tmux.Type("da");
  ASSERT_TRUE(tmux.WaitFor("STATUS:")) << tmux.Pane();
  tmux.Keys("Enter");
  // No text is awaited between the status screen and the typing, so a fixed pause separates this
  // Enter from the first letter of the lesson.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  tmux.Type("fff jjj\r", 120);
  tmux.Type("ddd kkk\r", 120);

  ASSERT_TRUE(tmux.WaitFor("Na základě celkové analýzy")) << tmux.Pane();
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("USPĚL(A)")) << tmux.Pane();
  // USPĚL(A) is also the tail of NEUSPĚL(A), so the wait above would be met by a failed attempt as
  // well; this line tells the two apart.
  EXPECT_FALSE(Contains(tmux.Pane(), "NEUSPĚL(A)")) << tmux.Pane();
  tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitFor("Vaše dosavadní skóre")) << tmux.Pane();
  tmux.Keys("Space");

  ASSERT_TRUE(tmux.WaitFor("Zvolte si některou")) << tmux.Pane();
  EXPECT_TRUE(tmux.WaitFor("Lekce: 001")) << tmux.Pane();
  EXPECT_TRUE(tmux.WaitFor("Z=znaky,C=celk.")) << tmux.Pane();
  tmux.Type("ka");
  ASSERT_TRUE(tmux.WaitFor("Řádné ukončení programu")) << tmux.Pane();
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("barvitko")) << tmux.Pane();
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor("rc=0")) << tmux.Pane();

  // The record: the header of today, the stored password and one passed
  // lesson without errors.
  const std::time_t now = std::time(nullptr);
  // tm_mon counts from 0 and tm_year from 1900, hence the + 1 and the % 100: December 2026 comes
  // as 11 and 126 and goes in as 12 and 26.
  const std::tm* today = std::localtime(&now);
  const std::string header = CrLf({"Eva", course_data::ScramblePassword("abc"),
                                   course_data::StartLine(today->tm_mday, today->tm_mon + 1, today->tm_year % 100)});
  const std::string record = ReadRaw("Pisar_A.VX2");
  // A mismatch must end the test here: with a record shorter than the header, the substr below
  // would throw.
  ASSERT_EQ(record.substr(0, header.size()), header);
  // regex_match has to fit the whole rest, so a second attempt or a stray line fails. The speed
  // comes from real keystrokes in real time and is left open.
  EXPECT_TRUE(std::regex_match(record.substr(header.size()), std::regex("#I\r\n%0\\.00\r\n>[0-9]+\r\n=0\\.[0-9][0-9]\r\n")))
      << record;
  EXPECT_EQ(record.find("abc"), std::string::npos);
}

}  // namespace
