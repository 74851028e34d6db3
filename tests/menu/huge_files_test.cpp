// A file of the class directory far larger than its format can hold (here
// a sparse terabyte) is never read into memory: it is that file's error,
// named, and everything else goes on. Whole runs of tutor on the headless
// back end, one planted file at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "course_data/typist_record.h"
#include "shell/main_loop.h"
#include "tests/support/course_files.h"
#include "tests/support/typist_at_the_keyboard.h"

namespace {

constexpr uintmax_t kTerabyte = uintmax_t{1} << 40;

class HugeFilesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    WriteRaw("Cviceni.VX2", Course(Numbered(10)));
    std::filesystem::copy_file(std::filesystem::path(VX_SOURCE_DIR) / "data" / "standardní", "standardní");
    WriteRaw("Pisar_A.VX2", CrLf({"Eva", course_data::ScramblePassword("abc"), " 1. 12. 26", "#I", "%0.00",
                                  ">300", "=0.00"}));
  }
  static void MakeHuge(const std::string& name) {
    std::ofstream{name};
    std::filesystem::resize_file(name, kTerabyte);
  }
};

TEST_F(HugeFilesTest, EachIsItsOwnErrorAndTheRestGoesOn) {
  struct Case {
    const char* file;
    std::string menuKeys;  // at the first menu; at the next K ends the program
    int exitCode;
    const char* shown;     // a text some screen showed (UTF-8), or ""
  };
  const std::vector<Case> cases = {
      // The slot says so; Eva logs in at A.
      {"Pisar_B.VX2", "", 0, "│ nečitelný │"},
      // Rebuilt, as a damaged index is.
      {"Cvic_idx.VX2", "", 0, ""},
      // Not a class list: no comparison is offered.
      {"staje.vx2", "PA", 0, ""},
      // Only its fifteen entries are read.
      {"HOF.VX2", "VA", 0, "Vaše dosavadní skóre"},
      // Damaged leftovers: the lesson starts afresh and says so.
      {"Pisar_A$.VX2", "DA", 0, "Uložené přerušení je poškozené"},
      // No weak-spot lesson: 'S' is not offered.
      {"Pisar_As.VX2", "SA", 0, ""},
      // The settings: the run-time error that names the file.
      {"Setup.VX2", "", 203, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    MakeHuge(c.file);
    TypistAtTheKeyboard p;
    std::vector<std::string> stuck;
    int menus = 0;
    auto press = [&](const std::string& keys) { p.Type(keys, 200); };
    p.onIdle = [&] {
      const std::string screen = p.ScreenText();
      auto shows = [&](const char* text) { return Contains(screen, text); };
      if (shows("Zvolte si některou")) {
        press(menus++ == 0 && !c.menuKeys.empty() ? c.menuKeys : "KA");
      } else if (shows("Jednotlivé identifikace")) {
        press("Aabc\r");
      } else if (shows("STATUS:")) {
        press("\x1B");
      } else if (LeftWithSpace(screen) || shows("Cvic_idx")) {
        press(" ");
      } else {
        stuck.push_back(screen);
      }
    };
    const platform::HeadlessRun run =
        platform::RunHeadless(p, [](platform::Platform& q) { return shell::TutorProgram(q, {"NOTEST"}); });
    EXPECT_TRUE(stuck.empty()) << stuck.front();
    EXPECT_EQ(run.exitCode, c.exitCode) << run.runErrorReport;
    if (c.exitCode != 0) {
      EXPECT_NE(run.runErrorReport.find(std::string(c.file) + ": larger than its format holds"), std::string::npos)
          << run.runErrorReport;
    } else {
      EXPECT_EQ(menus, c.menuKeys.empty() ? 1 : 2) << "the menu came back";
    }
    if (*c.shown) {
      EXPECT_TRUE(p.EverShown(c.shown));
    }
    // Nothing was written into the planted file, nor was it read: the index
    // alone is ours to rebuild.
    if (std::string(c.file) == "Cvic_idx.VX2") {
      EXPECT_LT(std::filesystem::file_size(c.file), 4096u);
    } else {
      EXPECT_EQ(std::filesystem::file_size(c.file), kTerabyte);
    }
    std::filesystem::remove(c.file);
  }
}

}  // namespace
