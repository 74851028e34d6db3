#include "bench/pty/tutor_session.h"

#include <cstdlib>

#include "platform/cp852.h"

namespace bench {

std::vector<Step> IntroSteps() {
  return {{"nejlepší písař", " "}, {"Vážení uživatelé,", " "}, {"SYSTÉMOVÉ POŽADAVKY:", " "}};
}

std::vector<Step> NewTypistToLessonSteps(char slot, const std::string& name, const std::string& password) {
  return {
      {"volno", std::string(1, slot)},
      {"Klapkáč", name + "\r"},
      {"(nové1)", password + "\r"},
      {"(nové2)", password + "\r"},
      {"% chyb", " "},
      {"Zvolte si některou", "da", 100},  // the next lesson, confirmed
      {"STATUS:", "\r"},
      {kTypingScreen, ""},
  };
}

std::vector<Step> QuitFromLoginSteps() {
  return {{"volno", "\x1b"}, {"│ ◆ │", "a"}, {"Řádné ukončení programu", "\r"}, {"barvitko", "\r"}};
}

bool FollowSteps(PtyProgram& program, const std::vector<Step>& steps, std::string* failedAt, int timeoutMs) {
  for (const Step& step : steps) {
    if (!program.WaitFor(step.screen, timeoutMs)) {
      if (failedAt) *failedAt = step.screen;
      return false;
    }
    for (char key : step.keys) {
      program.Write(std::string(1, key));
      program.Pump(step.gapMs, step.gapMs);
    }
  }
  return true;
}

std::string LessonLine(const Screen& screen) {
  std::string line;
  for (int col = kTextCol; col < kCols - 3; ++col) {
    const uint32_t g = screen.Glyph(kLessonRow, col);
    if (g == U'\u25C4') break;  // ◄─┘
    platform::AppendUtf8(line, g ? g : ' ');
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

bool SetUpClass(const std::string& tutor, const std::filesystem::path& dir) {
  const std::string command = "'" + tutor + "' --nova-trida '" + dir.string() + "' >/dev/null";
  return std::system(command.c_str()) == 0;
}

}  // namespace bench
