// The real tutor in a real terminal on a US workstation: the keys of the
// picture, typed as a US keyboard sends them, give the lesson without a
// fault, as the Czech keyboard's characters do.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "course_data/char_table.h"
#include "platform/cp852.h"
#include "tests/layout/us_keys.h"
#include "tests/support/course_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux.h"

namespace {

using platform::Cp;

const std::vector<std::string> kLines = {"Žluťoučký kůň úpěl", "ďábelské Ódy? Ano!"};

class LayoutTerminalTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
#ifndef TUTOR_BINARY
    GTEST_SKIP() << "tutor is not built (no terminal back end)";
#else
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    binary_ = TUTOR_BINARY;
#endif
    std::vector<Lesson> lessons = {{"Lekce 1", {Cp(kLines[0]), Cp(kLines[1])}}};
    for (int k = 2; k <= 10; ++k) lessons.push_back({"Lekce " + std::to_string(k), {"fdjk"}});
    WriteRaw("Cviceni.VX2", Course(lessons));
    std::filesystem::copy_file(std::filesystem::path(VX_SOURCE_DIR) / "data" / "standardní", "standardní");
  }

  struct Outcome {
    std::string keyboardFrame;  // row 7 of the typing screen
    bool passed = false;
    std::string record;
  };

  // A new typist types lesson 1: on a US keyboard (the layout from the
  // environment) the keys under the picture's marks, else the characters.
  Outcome TypeLessonOne(bool usKeyboard) {
    Outcome out;
    std::filesystem::remove("Pisar_A.VX2");
    TmuxSession tmux(root_.string(), usKeyboard ? "layout-us" : "layout-cz");
    EXPECT_TRUE(tmux.WaitFor("$"));
    const std::string env = usKeyboard ? "VX_ROZLOZENI=us " : "";
    tmux.Keys(ShellQuoted(env + binary_ + " NOTEST; echo rc=$?") + " Enter");
    EXPECT_TRUE(tmux.PassIntroScreens());
    EXPECT_TRUE(tmux.WaitFor("Jednotlivé identifikace")) << tmux.Pane();
    tmux.Type("a");
    EXPECT_TRUE(tmux.WaitFor("Klapkáč 2")) << tmux.Pane();
    tmux.Type("Eva\rabc\rabc\r");
    EXPECT_TRUE(tmux.WaitFor("% chyb")) << tmux.Pane();
    tmux.Keys("Space");
    EXPECT_TRUE(tmux.WaitFor("Zvolte si některou")) << tmux.Pane();
    tmux.Type("da");
    EXPECT_TRUE(tmux.WaitFor("STATUS:")) << tmux.Pane();
    tmux.Keys("Enter");
    EXPECT_TRUE(tmux.WaitFor("Zbývá:")) << tmux.Pane();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    out.keyboardFrame = [&] {
      const std::string pane = tmux.Pane();
      size_t start = 0;
      for (int row = 1; row < 7; ++row) start = pane.find('\n', start) + 1;
      return pane.substr(start, pane.find('\n', start) - start);
    }();
    const course_data::CharTable& table = course_data::BuiltInCharTable();
    for (const std::string& line : kLines) {
      for (char ch : Cp(line)) {
        // As bytes (tmux would take a ; for the end of its command), all of
        // one character in one write: a UTF-8 sequence split over two tmux
        // commands can arrive after the decoder's wait for its rest.
        const std::string sent = usKeyboard ? layout_test::UsKeysFor(table, static_cast<uint8_t>(ch))
                                            : platform::ToUtf8(std::string(1, ch));
        tmux.Burst(sent);
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
      }
      tmux.Type("\r", 120);
    }
    EXPECT_TRUE(tmux.WaitFor("Na základě celkové analýzy")) << tmux.Pane();
    tmux.Keys("Enter");
    EXPECT_TRUE(tmux.WaitFor("USPĚL(A)")) << tmux.Pane();
    out.passed = tmux.Pane().find("NEUSPĚL(A)") == std::string::npos;
    tmux.Keys("Space");
    EXPECT_TRUE(tmux.WaitFor("Vaše dosavadní skóre")) << tmux.Pane();
    tmux.Keys("Space");
    EXPECT_TRUE(tmux.WaitFor("Zvolte si některou")) << tmux.Pane();
    tmux.Type("ka");
    EXPECT_TRUE(tmux.WaitFor("Řádné ukončení programu")) << tmux.Pane();
    tmux.Keys("Enter");
    EXPECT_TRUE(tmux.WaitFor("barvitko")) << tmux.Pane();
    tmux.Keys("Enter");
    EXPECT_TRUE(tmux.WaitFor("rc=0")) << tmux.Pane();
    out.record = ReadRaw("Pisar_A.VX2");
    return out;
  }
  std::string binary_;
};

TEST_F(LayoutTerminalTest, ALessonTypedOnAUsKeyboardGivesWhatTheCzechOneGives) {
  const Outcome czech = TypeLessonOne(false);
  const Outcome us = TypeLessonOne(true);
  for (const Outcome* o : {&czech, &us}) {
    EXPECT_TRUE(o->passed);
    // The lesson passed without a single error.
    EXPECT_NE(o->record.find("\r\n#I\r\n%0.00\r\n>"), std::string::npos) << o->record;
  }
  EXPECT_NE(us.keyboardFrame.find("─A─┐"), std::string::npos) << us.keyboardFrame;
  EXPECT_EQ(czech.keyboardFrame.find('A'), std::string::npos) << czech.keyboardFrame;
}

}  // namespace
