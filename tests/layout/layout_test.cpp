// A pupil at a workstation whose keyboard is laid out otherwise types the
// course on the keys that its keyboard picture shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "course_data/char_table.h"
#include "platform/cp852.h"
#include "platform/headless/headless.h"
#include "platform/key_layout.h"
#include "shell/main_loop.h"
#include "tests/layout/us_keys.h"
#include "tests/support/record_files.h"
#include "tests/support/typist_at_the_keyboard.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Cp;
using platform::KeyLayout;

constexpr int kGapMs = 100;


// The line to copy, as the typing screen's model row holds it.
std::string ModelLine(const platform::HeadlessPlatform& p) {
  std::string line;
  for (int col = 6; col <= 76; ++col) {
    const uint8_t ch = p.screen.ReadCell(col, 3).ch;
    if (ch == 17) break;  // the Enter mark after the text
    line += static_cast<char>(ch);
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

struct LessonRun {
  std::string record, weakSpots;
  bool passed = false;
  int linesTyped = 0;
  std::string layoutCell;  // the cell of the keyboard's frame that names a translated layout
  std::vector<std::string> stuck;
  std::vector<std::string> untypable;
  int exitCode = -1;
};

// Lessons 1 to 43 passed: the next lesson is 44.
std::string RecordBeforeLesson44() {
  std::vector<std::vector<std::string>> blocks(43, {"#I", "%0.00", ">300", "=0.05"});
  return Record("Eva", blocks);
}

class LayoutCourseTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    const std::filesystem::path data = std::filesystem::path(VX_SOURCE_DIR) / "data";
    std::filesystem::copy_file(data / "Cviceni.VX2", "Cviceni.VX2");
    std::filesystem::copy_file(data / "standardní", "standardní");
  }

  // Logs in as Eva, types the next lesson (keys 100 ms apart, a dead key
  // and its letter 50 ms each) and quits.
  LessonRun TypeLesson44(KeyLayout layout, const std::vector<std::string>& args) {
    WriteRaw("Pisar_A.VX2", RecordBeforeLesson44());
    std::filesystem::remove("Pisar_As.VX2");
    std::filesystem::remove("Cvic_idx.VX2");
    TypistAtTheKeyboard p;
    LessonRun run;
    bool loggedIn = false, attempted = false;
    const course_data::CharTable& table = course_data::BuiltInCharTable();
    auto press = [&](const std::string& keys) {
      for (char k : keys) p.Press(static_cast<uint8_t>(k), kGapMs);
    };
    p.onIdle = [&] {
      const std::string screen = p.ScreenText();
      auto shows = [&](const char* text) { return Contains(screen, text); };
      if (shows("Zbývá:") && run.linesTyped > 300) {
        run.stuck.push_back(screen);  // a line that never comes right
      } else if (shows("Zbývá:")) {
        run.layoutCell = p.TextAt(66, 7, 1);
        for (char ch : ModelLine(p)) {
          const uint8_t c = static_cast<uint8_t>(ch);
          if (layout == KeyLayout::kQwertz) {
            p.Press(c, kGapMs);
            continue;
          }
          const std::string keys = layout_test::UsKeysFor(table, c);
          if (keys.empty()) run.untypable.push_back(platform::ToUtf8(std::string(1, ch)));
          if (keys.size() == 1) p.Press(static_cast<uint8_t>(keys[0]), kGapMs);
          if (keys.size() == 2) p.Press(static_cast<uint8_t>(keys[0]), kGapMs / 2).Press(static_cast<uint8_t>(keys[1]), kGapMs / 2);
        }
        p.Press('\r', kGapMs);
        ++run.linesTyped;
      } else if (shows("USPĚL(A)") || shows("POŘADÍ PO LEKCI")) {
        run.passed = run.passed || (shows("USPĚL(A)") && !shows("NEUSPĚL(A)"));
        press(" ");
      } else if (shows("Jednotlivé identifikace") && !loggedIn) {
        loggedIn = true;
        press("Aabc\r");
      } else if (shows("Zvolte si některou")) {
        press(attempted ? "KA" : "DA");
        attempted = true;
      } else if (shows("STATUS:")) {
        press("\r");
      } else if (shows("Na základě celkové analýzy")) {
        press("\r");
      } else if (shows("HALL OF FAME") || shows("Vaše dosavadní skóre") || shows("to zasekl(a)") ||
                 shows("termynated") || shows("barvitko") || shows("nejlepší písař") ||
                 shows("Vážení uživatelé") || shows("SYSTÉMOVÉ POŽADAVKY") || shows("% chyb") ||
                 shows("Řádné ukončení") || shows("PŘEKVAPENÁ MESÁŽ")) {
        press(shows("Řádné ukončení") ? "\r" : " ");
      } else {
        run.stuck.push_back(screen);  // nothing pressed: the run ends here
      }
    };
    const platform::HeadlessRun result =
        platform::RunHeadless(p, [&](platform::Platform& q) { return shell::TutorProgram(q, args); });
    EXPECT_FALSE(result.scriptExhausted) << (run.stuck.empty() ? p.ScreenText() : run.stuck.front());
    EXPECT_EQ(p.GetKeyLayout(), layout);
    run.exitCode = result.exitCode;
    run.record = ReadRaw("Pisar_A.VX2");
    run.weakSpots = Exists("Pisar_As.VX2") ? ReadRaw("Pisar_As.VX2") : "";
    return run;
  }
};

// Lesson 44 has capitals, letters with accents, digits and symbols: on a US
// keyboard, typed on the keys the picture lights, it gives what it gives on
// the Czech one, to the byte and the millisecond.
TEST_F(LayoutCourseTest, Lesson44TypedOnAUsKeyboardPassesAsOnTheCzechOne) {
  const LessonRun czech = TypeLesson44(KeyLayout::kQwertz, {"NOTEST"});
  const LessonRun us = TypeLesson44(KeyLayout::kUs, {"NOTEST", "--rozlozeni=us"});
  for (const LessonRun* run : {&czech, &us}) {
    ASSERT_TRUE(run->stuck.empty()) << run->stuck.front();
    EXPECT_EQ(run->exitCode, 0);
    EXPECT_TRUE(run->passed);
    EXPECT_GT(run->linesTyped, 3);
  }
  EXPECT_TRUE(us.untypable.empty()) << us.untypable.front();
  // A 44th passed block without an error.
  const std::string before = RecordBeforeLesson44();
  ASSERT_EQ(czech.record.substr(0, before.size()), before);
  EXPECT_EQ(czech.record.substr(before.size(), 11), "#I\r\n%0.00\r\n");
  EXPECT_EQ(us.record, czech.record);
  EXPECT_EQ(us.weakSpots, czech.weakSpots);
  // The keyboard's frame tells the teacher that keys are translated.
  EXPECT_EQ(us.layoutCell, "A");
  EXPECT_EQ(czech.layoutCell, "─");
}

// The lesson really needs the dead keys and Shift: the keys a US pupil
// presses for some of its characters.
TEST(UsKeysUnderThePicture, FollowTheCzechKeyboard) {
  const course_data::CharTable& table = course_data::BuiltInCharTable();
  const std::pair<const char*, const char*> cases[] = {
      {"ě", "2"}, {"3", "#"}, {"z", "y"}, {"Y", "Z"}, {"é", "0"}, {"É", "=E"}, {"Č", "+C"},
      {"ť", "+t"}, {"Ů", "~U"}, {"Ň", "+N"}, {"Ž", "+Y"}, {"ó", "=o"}, {"?", "<"}, {"(", "}"}, {"%", "_"}, {"\"", ":"},
  };
  for (auto [ch, keys] : cases) EXPECT_EQ(layout_test::UsKeysFor(table, static_cast<uint8_t>(Cp(ch)[0])), keys) << ch;
}

}  // namespace
