// The whole course on the headless back end: start-up, a new typist, a
// passed lesson, two failed attempts, one left with Esc and resumed,
// practice of the weak spots and of a chosen lesson, the analyses, a
// change of typist, the deletion and the end. The files are
// compared byte for byte every time the menu returns.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "course_data/hall_of_fame.h"
#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "shell/main_loop.h"
#include "shell/tutor.h"
#include "tests/support/course_files.h"
#include "tests/support/recording_platform.h"
#include "tests/support/typist_at_the_keyboard.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Cp;

constexpr int kGapMs = 200;  // every key 200 ms after the one before: 300 keystrokes a minute

// One line of a lesson as typed: the keys, with an error (a wrong key, a
// Backspace, the right key) at position wrongAt (1-based, 0 for none).
std::string Typed(const std::string& line, int wrongAt = 0) {
  std::string keys;
  for (size_t i = 0; i < line.size(); ++i) {
    if (static_cast<int>(i) + 1 == wrongAt) keys += "x\b";
    keys += line[i];
  }
  return keys + "\r";
}

const std::vector<Lesson> kCourse = {
    {"Lekce 1", {"fff jjj", "ddd kkk"}},
    {"Lekce 2", {"fjf jfj", "dkd kdk", "fdk jkd"}},
    {"Lekce 3", {"fdjk"}}, {"Lekce 4", {"fdjk"}}, {"Lekce 5", {"fdjk"}}, {"Lekce 6", {"fdjk"}},
    {"Lekce 7", {"fdjk"}}, {"Lekce 8", {"fdjk"}}, {"Lekce 9", {"fdjk"}}, {"Lekce 10", {"fdjk"}},
};

// The 224 numbers of a leftovers line, each followed by a space.
std::string Numbers(const std::vector<std::pair<int, int>>& nonZero) {
  std::string line;
  for (int code = 32; code <= 255; ++code) {
    int value = 0;
    for (const auto& [c, v] : nonZero)
      if (c == code) value = v;
    line += std::to_string(value) + " ";
  }
  return line;
}

class WholeCourseTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteRaw("Cviceni.VX2", Course(kCourse));
    std::filesystem::copy_file(std::filesystem::path(VX_SOURCE_DIR) / "data" / "standardní", "standardní");
  }
};

TEST_F(WholeCourseTest, ANewTypistPassesFailsLeavesResumesAndQuits) {
  TypistAtTheKeyboard p;
  std::vector<std::string> stuck;

  const std::string password = course_data::ScramblePassword("abc");
  const std::string header = CrLf({"Eva", password, "31. 12. 26"});
  const std::string recommended = CrLf({"Eva      1", password, "31. 12. 26"});
  const std::string passedFirst = CrLf({"#I", "%0.00", ">300", "=0.00"});
  // The weak-spot lesson from the history: d and j were mistyped (for x,
  // which is not taught, so no pairs), in the words of lessons 1 and 2.
  const std::vector<std::string> drill = {
      "ddd dkd kdk fdk jkd ddd dkd kdk fdk jkd ddd dkd kdk fdk jkd ddd dkd",
      "fdk jkd ddd dkd kdk fdk jkd ddd dkd kdk fdk jkd ddd dkd kdk fdk jkd",
      "jjj fjf jfj jkd jjj fjf jfj jkd jjj fjf jfj jkd jjj fjf jfj jkd jjj",
      "jfj jkd jjj fjf jfj jkd jjj fjf jfj jkd jjj fjf jfj jkd jjj fjf jfj"};
  const std::string weakSpots = CrLf({drill[0], drill[1], drill[2], drill[3]});
  const std::string defaultHallOfFame = course_data::EncodeHallOfFame(course_data::DefaultHallOfFame());
  const std::string lessonTwoWithErrors = Typed("fjf jfj", 2) + Typed("dkd kdk", 6) + Typed("fdk jkd", 2);

  struct MenuVisit {
    std::string record;     // the record as the menu finds it
    bool weakSpotFile;      // Pisar_As.VX2 as weakSpots
    std::string leftovers;  // empty: no file
    std::string command;    // keys at the menu
    std::string typing;     // keys after the status screen's Enter
    size_t historyLines = 0;  // attempts typed to their end so far
  };
  std::vector<MenuVisit> visits = {
      {header, false, "", "DA", Typed("fff jjj") + Typed("ddd kkk"), 0},
      {header + passedFirst, false, "", "DA", lessonTwoWithErrors, 1},
      {recommended + passedFirst + "#I", true, "", "DA", lessonTwoWithErrors, 2},
      // Esc at the first character of line 2: no line in the history.
      {recommended + passedFirst + "#II", true, "", "DA", Typed("fjf jfj") + "\x1B", 3},
      {recommended + passedFirst + "#II", true,
       CrLf({"2", "7", "0", "1400", Numbers({{32, 1}, {'f', 3}, {'j', 3}}),
             Numbers({{32, 200}, {'f', 600}, {'j', 600}}), Numbers({})}),
       "DA", Typed("dkd kdk") + Typed("fdk jkd"), 3},
  };
  // Then the analyses, the hall of fame, a change of typist and back, and
  // the deletion, which leaves for the login, where Esc ends the program.
  const std::string done = recommended + passedFirst + "#III\r\n%0.00\r\n>300\r\n=0.00\r\n";
  // Practice changes no file: the weak spots typed without a fault, and
  // lesson 1 again, chosen by its number.
  std::string drillTyped;
  for (const std::string& line : drill) drillTyped += Typed(line);
  visits.push_back({done, true, "", "SA", drillTyped, 4});
  visits.push_back({done, true, "", "OA1\r", Typed("fff jjj") + Typed("ddd kkk"), 5});
  for (const char* command : {"CA", "ZA", "VA", "MA", "RA"}) visits.push_back({done, true, "", command, "", 6});
  size_t visit = 0;
  // A new typist, the same one again with the password, and at last the
  // quit dialog answered yes.
  std::vector<std::string> logins = {"AEva\rabc\rabc\r", "Aabc\r", "\x1B" "a"};
  size_t login = 0;
  bool resumedShown = false;
  int verdicts = 0, resultScreens = 0, hallsOfFame = 0;

  auto press = [&](const std::string& keys) {
    for (char k : keys) p.Press(static_cast<uint8_t>(k), kGapMs);
  };
  auto check = [&](const MenuVisit& v) {
    SCOPED_TRACE("menu visit " + std::to_string(visit + 1));
    EXPECT_EQ(ReadRaw("Pisar_A.VX2"), v.record);
    EXPECT_EQ(Exists("Pisar_As.VX2") ? ReadRaw("Pisar_As.VX2") : "", v.weakSpotFile ? weakSpots : "");
    EXPECT_EQ(Exists("Pisar_A$.VX2") ? ReadRaw("Pisar_A$.VX2") : "", v.leftovers);
    const std::string history = Exists("Pisar_A.hist") ? ReadRaw("Pisar_A.hist") : "";
    size_t attempts = 0;
    for (size_t at = 0; (at = history.find("\n", at)) != std::string::npos; ++at)
      attempts += at + 1 < history.size() && history[at + 1] != '#';
    EXPECT_EQ(attempts, v.historyLines) << history;
    // The hall of fame is made at the first look and never changed by one.
    EXPECT_EQ(Exists("HOF.VX2") ? ReadRaw("HOF.VX2") : "", visit == 0 ? "" : defaultHallOfFame);
  };

  p.onIdle = [&] {
    const std::string screen = p.ScreenText();
    auto shows = [&](const char* text) { return Contains(screen, text); };
    if (shows("POŘADÍ PO LEKCI")) {
      ++verdicts;
      press(" ");
    } else if (shows("HALL OF FAME") || shows("Vaše dosavadní skóre") || shows("to zasekl(a)")) {
      ++hallsOfFame;
      press(" ");
    } else if (shows("termynated") || shows("barvitko") || shows("nejlepší písař") || shows("Vážení uživatelé") ||
               shows("SYSTÉMOVÉ POŽADAVKY") || shows("% chyb")) {
      press(" ");
    } else if (shows("Jednotlivé identifikace") && login < logins.size()) {
      press(logins[login++]);
    } else if (shows("Zvolte si některou") && visit < visits.size()) {
      check(visits[visit]);
      press(visits[visit++].command);
    } else if (shows("STATUS:") && visit > 0) {
      resumedShown = resumedShown || shows("(pokr.)");
      press("\r" + visits[visit - 1].typing);
    } else if (shows("Na základě celkové analýzy")) {
      ++resultScreens;
      press("\r");
    } else {
      stuck.push_back(screen);
    }
  };

  const platform::HeadlessRun run =
      platform::RunHeadless(p, [](platform::Platform& q) { return shell::TutorProgram(q, {"NOTEST"}); });
  ASSERT_TRUE(stuck.empty()) << stuck.front();
  EXPECT_FALSE(run.scriptExhausted);
  EXPECT_EQ(run.exitCode, 0) << run.runErrorReport;
  EXPECT_EQ(visit, visits.size());
  EXPECT_EQ(login, logins.size());
  EXPECT_TRUE(resumedShown);
  // Seven attempts; 'C' shows the verdict again and 'Z' the results; 'V'
  // and the deletion show the hall of fame.
  EXPECT_EQ(verdicts, 8);
  EXPECT_EQ(resultScreens, 8);
  EXPECT_EQ(hallsOfFame, 9);
  // Deleted: the record, both side files and the history are gone; a total of 600
  // (450 and 150 points) does not enter the hall of fame.
  EXPECT_FALSE(Exists("Pisar_A.VX2"));
  EXPECT_FALSE(Exists("Pisar_As.VX2"));
  EXPECT_FALSE(Exists("Pisar_A$.VX2"));
  EXPECT_FALSE(Exists("Pisar_A.hist"));
  EXPECT_EQ(ReadRaw("HOF.VX2"), defaultHallOfFame);
}

// The analyses of the last attempt are the typist's who typed it: the
// next typist finds them off, and an attempt left at its status screen
// does not turn them on.
TEST_F(WholeCourseTest, TheAnalysesGoWithTheTypistWhoTyped) {
  TypistAtTheKeyboard p;
  std::vector<std::string> stuck;
  struct MenuVisit {
    const char* analyses;  // the menu's field for 'Z' and 'C'
    std::string command;
    std::string typing;  // after the status screen; empty: Esc there
  };
  const char* kOn = "Z=znaky,C=celk.";
  const char* kOff = " *deaktivován* ";
  const std::vector<MenuVisit> visits = {
      {kOff, "DA", Typed("fff jjj") + Typed("ddd kkk")},
      {kOn, "MA", ""},
      {kOff, "DA", ""},
      {kOff, "KA", ""},
  };
  const std::vector<std::string> logins = {"AEva\rabc\rabc\r", "BIva\rxyz\rxyz\r"};
  size_t visit = 0, login = 0;
  std::vector<std::string> shown;

  auto press = [&](const std::string& keys) {
    for (char k : keys) p.Press(static_cast<uint8_t>(k), kGapMs);
  };
  p.onIdle = [&] {
    const std::string screen = p.ScreenText();
    auto shows = [&](const char* text) { return Contains(screen, text); };
    if (shows("POŘADÍ PO LEKCI") || LeftWithSpace(screen)) {
      press(" ");
    } else if (shows("Jednotlivé identifikace") && login < logins.size()) {
      press(logins[login++]);
    } else if (shows("Zvolte si některou") && visit < visits.size()) {
      shown.push_back(p.TextAt(62, 20, 15));
      press(visits[visit++].command);
    } else if (shows("STATUS:") && visit > 0) {
      const std::string& typing = visits[visit - 1].typing;
      press(typing.empty() ? "\x1B" : "\r" + typing);
    } else if (shows("Na základě celkové analýzy")) {
      press("\r");
    } else {
      stuck.push_back(screen);
    }
  };

  const platform::HeadlessRun run =
      platform::RunHeadless(p, [](platform::Platform& q) { return shell::TutorProgram(q, {"NOTEST"}); });
  ASSERT_TRUE(stuck.empty()) << stuck.front();
  EXPECT_EQ(run.exitCode, 0) << run.runErrorReport;
  std::vector<std::string> expected;
  for (const MenuVisit& v : visits) expected.push_back(v.analyses);
  EXPECT_EQ(shown, expected);
}

}  // namespace

namespace {

// A step left empty is skipped without a word; every one must be there.
TEST(InstallSubsystems, SetsEveryStepOfTheCourse) {
  platform::HeadlessPlatform p;
  shell::Tutor t(p);
  shell::InstallSubsystems(t);
  const shell::TutorSteps& s = t.steps;
  const std::vector<std::pair<const char*, bool>> steps = {
      {"hardwareTest", bool(s.hardwareTest)},         {"readConfiguration", bool(s.readConfiguration)},
      {"showStartupBest", bool(s.showStartupBest)},   {"loadExerciseIndex", bool(s.loadExerciseIndex)},
      {"logIn", bool(s.logIn)},                       {"showMainScreen", bool(s.showMainScreen)},
      {"showMenu", bool(s.showMenu)},                 {"refreshOwnTexts", bool(s.refreshOwnTexts)},
      {"listOwnTexts", bool(s.listOwnTexts)},         {"readMenuCommand", bool(s.readMenuCommand)},
      {"runAttempt", bool(s.runAttempt)},             {"chooseLesson", bool(s.chooseLesson)},
      {"chooseOwnText", bool(s.chooseOwnText)},       {"showHallOfFame", bool(s.showHallOfFame)},
      {"compareStables", bool(s.compareStables)},     {"showCharAnalysis", bool(s.showCharAnalysis)},
      {"recallResults", bool(s.recallResults)},       {"deleteTypist", bool(s.deleteTypist)},
  };
  for (const auto& [name, set] : steps) EXPECT_TRUE(set) << name;
}

}  // namespace
