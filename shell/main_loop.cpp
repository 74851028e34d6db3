#include "shell/main_loop.h"

#include "course_data/course_fault.h"
#include "platform/cp852.h"
#include "platform/look_ahead.h"
#include "screen_kit/screen_kit.h"
#include "shell/startup.h"
#include "screen_kit/termination.h"

namespace shell {
namespace {

void NextLesson(Tutor& t) {
  t.commandDone = true;
  RunStep(t.steps.runAttempt, t);
}

void ChosenLesson(Tutor& t) {
  RunStep(t.steps.chooseLesson, t);
  if (t.commandDone) RunStep(t.steps.runAttempt, t);
}

void WeakSpots(Tutor& t) {
  if (!t.weakSpotsAvailable) return;
  t.commandDone = true;
  RunStep(t.steps.runAttempt, t);
}

void OwnText(Tutor& t) {
  RunStep(t.steps.chooseOwnText, t);
  if (t.commandDone) RunStep(t.steps.runAttempt, t);
}

void HallOfFame(Tutor& t) {
  t.commandDone = true;
  RunStep(t.steps.showHallOfFame, t);
}

void Stables(Tutor& t) {
  t.commandDone = true;
  RunStep(t.steps.compareStables, t);
}

void CharAnalysis(Tutor& t) {
  t.commandDone = true;
  RunStep(t.steps.showCharAnalysis, t);
}

void Recall(Tutor& t) {
  t.commandDone = true;
  RunStep(t.steps.recallResults, t);
  kit::ParkCursor(t.platform);
  kit::WaitKey(t.platform);
}

void About(Tutor& t) {
  t.commandDone = true;
  kit::ShowAbout(t.platform, t.colours);
}

void DeleteTypist(Tutor& t) {
  RunStep(t.steps.deleteTypist, t);
  t.backToLogin = true;
}

void LeaveMenu(Tutor& t) {
  t.commandDone = true;
  t.backToLogin = true;
}

struct Command {
  char key;
  void (*action)(Tutor&);
};

constexpr Command kDispatch[] = {
    {'D', NextLesson},   {'O', ChosenLesson}, {'S', WeakSpots}, {'T', OwnText},
    {'V', HallOfFame},   {'P', Stables},      {'Z', CharAnalysis}, {'C', Recall},
    {'?', About},        {'R', DeleteTypist}, {'M', LeaveMenu},    {'K', LeaveMenu},
};

}  // namespace

void Dispatch(Tutor& t) {
  for (const Command& command : kDispatch) {
    if (command.key == t.lessonKind) {
      command.action(t);
      return;
    }
  }
}

void MainLoop(Tutor& t) {
  platform::Platform& p = t.platform;
  do {
    p.screen.FullWindow();
    p.screen.ClrScr();
    // Nobody can log in until the login and the menu exist.
    if (!t.steps.logIn || !t.steps.readMenuCommand) {
      t.lessonKind = 'K';
      return;
    }
    t.steps.logIn(t);
    RunStep(t.steps.showMainScreen, t);
    kit::ParkCursor(p);
    kit::WaitKey(p);
    do {
      t.backToLogin = false;
      do {
        RunStep(t.steps.showMenu, t);
        RunStep(t.steps.refreshOwnTexts, t);
        t.steps.readMenuCommand(t);
        t.commandDone = false;
        Dispatch(t);
      } while (!t.commandDone);
    } while (!t.backToLogin);
  } while (t.lessonKind != 'K');
}

void NormalEnd(Tutor& t) {
  t.lessonLines.reset();
  t.platform.video.border = 0;
  kit::Terminate(t.platform, platform::Cp("Řádné ukončení programu"));
}

int RunTutor(Tutor& t, const std::vector<std::string>& args) {
  // Whatever way the program ends, the work StartUp began ahead ends with it.
  const platform::dos::LookAheadScope lookAhead;
  try {
    StartUp(t, args);
    MainLoop(t);
  } catch (const course_data::CourseFault& fault) {
    // The course's files failed wherever they were read (a lesson of a
    // damaged index, a stable's course): the exit screen says why.
    kit::Terminate(t.platform, fault.Message(), kit::kFatalExitCode);
  }
  NormalEnd(t);
}

int TutorProgram(platform::Platform& p, const std::vector<std::string>& args) {
  Tutor t(p);
  InstallSubsystems(t);
  return RunTutor(t, args);
}

}  // namespace shell
