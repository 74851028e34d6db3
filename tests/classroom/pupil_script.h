// One pupil at a headless workstation of the class: what they type at each
// screen the course shows, for the tests that run many of them at once.
#pragma once
#include <time.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

namespace classroom {

inline constexpr int kKeyGapMs = 200;  // 300 keystrokes a minute

// A short course: lesson 1 of two lines, lesson 2 of three.
std::string ShortCourse();

// The keys of one lesson line, with a wrong key put right by Backspace at
// position wrongAt (1-based; 0 for none), and its Enter.
std::string TypedLine(const std::string& line, int wrongAt = 0);

struct PupilPlan {
  char slot = 'A';
  std::string name;
  bool failsLessonTwo = false;
  bool deletesItself = false;  // leaves through 'R' instead of 'K'
};

// The platform of one workstation: when the program waits for a key and
// none is left, the plan looks at the screen and types what the pupil
// would. A collision notice is counted and given a few real milliseconds,
// so the workstation that holds the file can finish with it.
class PupilPlatform : public platform::HeadlessPlatform {
 public:
  explicit PupilPlatform(PupilPlan plan);
  bool WaitForKey(int timeoutMs) override;
  uint8_t ReadKey() override;
  void Delay(int ms) override;

  // Collision notices met, by what was being opened: a record at the
  // login, the index on its progress screen, or the hall of fame.
  int collisions = 0, recordCollisions = 0, indexCollisions = 0, hallCollisions = 0;
  std::vector<std::string> stuck;  // screens the plan had no answer for
  bool finishedPlan() const;
  // Called at the menu before visit n (0-based) is typed: a test may hold
  // the pupil there until the whole class has come that far.
  std::function<void(size_t)> beforeMenuVisit;

 private:
  void Feed();
  void TypeKeys(const std::string& keys);
  PupilPlan plan_;
  std::vector<std::pair<std::string, std::string>> visits_;  // menu command, lesson keys
  size_t visit_ = 0;
  int logins_ = 0;
  bool feeding_ = false;
};

// Runs the whole tutor on the plan in the current directory.
struct PupilOutcome {
  int exitCode = -1;
  int collisions = 0, recordCollisions = 0, indexCollisions = 0, hallCollisions = 0;
  bool finished = false;  // every step of the plan was taken
  std::string trouble;    // a run-time error report or a screen it got stuck at
};
PupilOutcome RunPupil(const PupilPlan& plan, std::function<void(size_t)> beforeMenuVisit = {});
// The visits of the plan to the menu: two lessons, the ranking again, the
// hall of fame, and the way out.
inline constexpr size_t kLessonTwoVisit = 1, kRankingVisit = 2, kLeavingVisit = 4;

}  // namespace classroom
