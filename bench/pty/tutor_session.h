// How the benchmarks drive the real tutor: the screens it passes through
// from its start to a lesson, and where the typing screen shows the line
// to type and what has been typed.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "bench/pty/pty_program.h"

namespace bench {

// Once the screen shows `screen`, the keys are typed one at a time, gapMs
// apart, as a person types (a field may drop keys typed ahead of it).
struct Step {
  std::string screen;
  std::string keys;
  int gapMs = 60;
};

// The splash, the welcome and the requirements screens, each passed with
// a space.
std::vector<Step> IntroSteps();
// From the login screen: a new typist in a free slot (a lower-case
// letter), through the statistics and the menu to the typing screen of
// the next lesson.
std::vector<Step> NewTypistToLessonSteps(char slot, const std::string& name, const std::string& password);
// From the login screen: Esc, yes, and the two exit screens.
std::vector<Step> QuitFromLoginSteps();
// The text the typing screen shows once it is up.
inline constexpr const char* kTypingScreen = "Zbývá:";

// Follows the steps; on a screen that does not come in timeoutMs, false
// with that screen's text in failedAt.
bool FollowSteps(PtyProgram& program, const std::vector<Step>& steps, std::string* failedAt,
                 int timeoutMs = 10000);

// The typing screen: the line to type on row 2 from column 5 up to the
// line-end mark, what has been typed below it on row 4.
inline constexpr int kLessonRow = 2, kTypedRow = 4, kTextCol = 5;
std::string LessonLine(const Screen& screen);

// `tutor --nova-trida dir`: the course, the keyboard, the settings and
// the index, as a teacher sets a class up; false when it failed.
bool SetUpClass(const std::string& tutor, const std::filesystem::path& dir);

}  // namespace bench
