// A class directory with a course of ten lessons of ten lines each and a
// course context ready for the login, on the recording headless platform.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/headless/headless.h"
#include "shell/login.h"
#include "shell/tutor.h"
#include "tests/support/course_files.h"
#include "tests/support/recording_platform.h"
#include "tests/support/temp_dir.h"

inline const std::string kToday = "31. 12. 26";  // the headless platform's date

// A record: header lines, then the given lines (the last one left open
// when it is an attempt line).
inline std::string Record(const std::string& name, const std::string& typedPassword, const std::string& start,
                          const std::vector<std::string>& rest = {}) {
  std::vector<std::string> lines = {platform::Cp(name), course_data::ScramblePassword(typedPassword), start};
  lines.insert(lines.end(), rest.begin(), rest.end());
  const bool open = !rest.empty() && rest.back()[0] == '#';
  return course_data::JoinRecordLines(lines, !open);
}

// k passed lessons, each at speed 150 with 0.50 % errors.
inline std::vector<std::string> Blocks(int k) {
  std::vector<std::string> lines;
  for (int i = 0; i < k; ++i) {
    lines.insert(lines.end(), {"#I", "%0.50", ">150", "=0.30"});
  }
  return lines;
}

class LoginTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::vector<int> counts(10, 10);
    std::vector<std::string> titles;
    for (int k = 1; k <= 10; ++k) titles.push_back("Lekce " + std::to_string(k));
    WriteRaw("Cvic_idx.VX2", Index(counts, titles));
    t.exercises.lessonCount = 10;
    t.exercises.indexPath = ".\\Cvic_idx.VX2";
    p.screen.TextBackground(7);
    p.screen.ClrScr();
  }

  // The login from a cleared screen; true when it returned with a typist.
  bool RunLogin() { return RunLoginOn(p, t); }
  // The same for a tutor of another platform (one the test changes).
  bool RunLoginOn(platform::HeadlessPlatform& on, shell::Tutor& tutor) {
    bool returned = false;
    run_ = platform::RunHeadless(on, [&](platform::HeadlessPlatform&) {
      shell::LogIn(tutor);
      returned = true;
      return 0;
    });
    return returned;
  }

  // Keys typed one by one, as a person does.
  void Keys(const std::string& cp852) { p.Type(cp852, 150); }
  void Enter() { p.Press(13); }
  void Esc() { p.Press(27); }

  std::string Screen() const { return p.ScreenText(); }
  // Whether any wait showed the text.
  bool EverShown(const std::string& utf8) const { return p.EverShown(utf8); }

  RecordingPlatform p;
  shell::Tutor t{p};
  platform::HeadlessRun run_;
};
