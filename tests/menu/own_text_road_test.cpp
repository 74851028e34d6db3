// An own text on the whole road through the program: the menu's 'T', the
// name, the check, the status screen, the typing screen, the keys typed
// and the results, on the headless back end.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "shell/main_loop.h"
#include "tests/support/course_files.h"
#include "tests/support/typist_at_the_keyboard.h"

namespace {

using platform::Cp;

class OwnTextRoadTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteRaw("Cviceni.VX2", Course(Numbered(10)));
    // Own texts are offered once a lesson is passed.
    WriteRaw("Pisar_A.VX2", CrLf({"Eva", course_data::ScramblePassword("abc"), " 1. 12. 26", "#I", "%0.00",
                                  ">300", "=0.00"}));
    std::filesystem::copy_file(std::filesystem::path(VX_SOURCE_DIR) / "data" / "standardní", "standardní");
  }
};

// A text saved by today's editors: UTF-8 with a byte order mark, a tab,
// Czech letters. The typing screen shows it decoded and takes the keys
// that type it (code page 852 inside), so the attempt ends without an error.
TEST_F(OwnTextRoadTest, AUtf8TextIsTypedAsTheCheckDecodedIt) {
  WriteRaw("dvere.txt", "\xEF\xBB\xBF" "dveře\r\nokno\tdům\r\n");
  const std::vector<std::string> typedLines = {Cp("dveře"), Cp("okno dům")};

  TypistAtTheKeyboard p;
  std::vector<std::string> stuck;
  bool questionAsked = false, statusShown = false, typingShown = false, resultsShown = false, verdictShown = false;
  std::string statusScreen, typingScreen, verdictScreen;
  int menus = 0;
  auto press = [&](const std::string& keys) { p.Type(keys, 200); };
  p.onIdle = [&] {
    const std::string screen = p.ScreenText();
    auto shows = [&](const char* text) { return Contains(screen, text); };
    if (shows("obsahuje neprobrané znaky")) {
      questionAsked = true;
      press("a");
    } else if (shows("STATUS:")) {
      statusShown = true;
      statusScreen = screen;
      press("\r");
    } else if (shows("Písař:") && !typingShown) {
      typingShown = true;
      typingScreen = screen;
      for (const std::string& line : typedLines) press(line + "\r");
    } else if (shows("Na základě celkové analýzy")) {
      resultsShown = true;
      press("\r");
    } else if (shows("POŘADÍ PO LEKCI")) {
      verdictShown = true;
      verdictScreen = screen;
      press(" ");
    } else if (shows("Zvolte si některou")) {
      press(menus++ == 0 ? "TAdvere\r" : "KA");
    } else if (shows("Jednotlivé identifikace")) {
      press("Aabc\r");
    } else if (LeftWithSpace(screen)) {
      press(" ");
    } else {
      stuck.push_back(screen);
    }
  };

  const platform::HeadlessRun run =
      platform::RunHeadless(p, [](platform::Platform& q) { return shell::TutorProgram(q, {"NOTEST"}); });
  ASSERT_TRUE(stuck.empty()) << stuck.front();
  EXPECT_EQ(run.exitCode, 0) << run.runErrorReport;
  EXPECT_TRUE(questionAsked);  // lesson 1 teaches no 'ř'
  ASSERT_TRUE(statusShown && typingShown && resultsShown && verdictShown);
  EXPECT_TRUE(Contains(statusScreen, "Lekce k opisování: dvere.txt"));
  EXPECT_TRUE(Contains(statusScreen, "Délka:   2 řádky"));
  EXPECT_TRUE(Contains(typingScreen, "dveře")) << typingScreen;
  EXPECT_FALSE(Contains(typingScreen, "┼")) << typingScreen;
  EXPECT_TRUE(Contains(verdictScreen, "0.00% chyb")) << verdictScreen;
  EXPECT_EQ(p.KeysLeft(), 0u);
  EXPECT_EQ(menus, 2);
}

}  // namespace
