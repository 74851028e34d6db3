#include "shell/tutor.h"

#include "attempt/attempt_driver.h"
#include "course_data/configuration.h"
#include "course_data/course_fault.h"
#include "course_data/exercises.h"
#include "course_data/keyboard_file.h"
#include "evaluation/hall_of_fame.h"
#include "evaluation/ranking.h"
#include "evaluation/results.h"
#include "evaluation/verdict.h"
#include "evaluation/stables_comparison.h"
#include "own_texts/lesson_chooser.h"
#include "own_texts/own_text_list.h"
#include "screen_kit/colours.h"
#include "screen_kit/termination.h"
#include "shell/exercise_progress.h"
#include "shell/login.h"
#include "shell/main_screen.h"
#include "shell/menu.h"
#include "shell/startup.h"
#include "shell/hardware_test.h"

namespace shell {
namespace {

own_texts::OwnTexts& OwnTextsOf(Tutor& t) {
  t.ownTexts.textDir = t.configuration.textDir;
  t.ownTexts.skipHardwareTest = t.skipHardwareTest;
  return t.ownTexts;
}

// What an attempt, and the menu's analyses of it, read from the course.
attempt::AttemptEnv AttemptEnvOf(Tutor& t, course_data::ExerciseProgress& progress) {
  return {t.platform,  t.colours,           t.keyboard,      course_data::LessonLines(t.lessonLines.get()),
          t.exercises, t.configuration.textDir, t.configuration, progress,
          t.ownTexts.chosen.ownTextPath};
}

}  // namespace

// Each subsystem joins the course here through its steps:
//
//  - hardwareTest: the hardware test (shell), before the font is loaded.
//  - readConfiguration: Setup.VX2 (course_data), then the keyboard
//    definition it names; it also fills t.colours with the palette values
//    and the colours read back from the DAC, which the splash fades to.
//  - loadExerciseIndex: the exercise index (course_data); after a
//    collision t.exercises.indexHeldElsewhere has the step run again.
//  - showStartupBest: the hall-of-fame ticker of the splash screen.
//  - logIn, showMainScreen, showMenu, readMenuCommand: login, main screen
//    and menu; with logIn and readMenuCommand set the outer loop serves
//    typists instead of ending after the start-up screens.
//  - refreshOwnTexts: the own-text list, which also calls kit::CheckDiskSpace.
//  - runAttempt, chooseLesson, chooseOwnText, showHallOfFame,
//    compareStables, showCharAnalysis, recallResults, deleteTypist: the
//    commands of the dispatch table in shell/main_loop.cpp.
void InstallSubsystems(Tutor& t) {
  [[maybe_unused]] TutorSteps& steps = t.steps;

  steps.hardwareTest = [](Tutor& tutor) { HardwareTest(tutor.platform); };

  steps.readConfiguration = [](Tutor& tutor) {
    course_data::ReadConfiguration(tutor.configuration, tutor.dataDir);
    // The six colours go onto the adapter; the splash fades to what it shows.
    tutor.colours.paletteValue = tutor.configuration.paletteValue;
    kit::ApplyPaletteValues(tutor.platform.video, tutor.colours);
    kit::ReadBackShownColours(tutor.platform.video, tutor.colours);
    // The keyboard definition continues the file from line 5.
    course_data::ReadKeyboard(*tutor.configuration.setupFile, tutor.dataDir, tutor.keyboard);
    tutor.configuration.setupFile.reset();
    if (tutor.configuration.leftIncomplete) ShowSetupLeftIncomplete(tutor.platform);
    ShowSetupPlacesRefused(tutor.platform, tutor.configuration.textDirRefused, tutor.keyboard.outsideRefused);
    if (tutor.configuration.soundOn) tutor.platform.PrepareSound();
    WarnIfHallOfFameNotWritable(tutor.platform);
  };

  steps.logIn = LogIn;
  steps.showMainScreen = ShowMainScreen;
  steps.showMenu = ShowMenu;
  steps.readMenuCommand = ReadMenuCommand;
  steps.deleteTypist = DeleteTypist;

  steps.refreshOwnTexts = [](Tutor& tutor) {
    own_texts::ListOwnTexts(tutor.platform, OwnTextsOf(tutor), own_texts::kByTime);
  };
  steps.listOwnTexts = [](Tutor& tutor, int order) { own_texts::ListOwnTexts(tutor.platform, OwnTextsOf(tutor), order); };
  // 'T' leaves the text in the lesson buffer: the attempt types it as it is.
  steps.chooseOwnText = [](Tutor& tutor) {
    own_texts::OwnTexts& texts = OwnTextsOf(tutor);
    own_texts::OwnTextCommand(tutor.platform, texts, tutor.keyboard.charTable, tutor.lesson.lessonNo,
                              course_data::LessonLines(tutor.lessonLines.get()), tutor.commandDone);
    if (!tutor.commandDone) return;
    tutor.lesson.lastLine = texts.chosen.lastLine;
    tutor.lesson.lessonTitle = texts.chosen.lessonTitle;
  };
  steps.chooseLesson = [](Tutor& tutor) {
    own_texts::RepeatLessonCommand(tutor.platform, {tutor.exercises, tutor.recommendedLesson}, tutor.lesson.lessonNo,
                                   tutor.commandDone);
  };

  steps.runAttempt = [](Tutor& tutor) {
    attempt::AttemptState& a = tutor.attempt;
    // What to type: the menu's command and the lesson it set up.
    a.lessonKind = tutor.lessonKind;
    a.lesson = tutor.lesson;
    ExerciseProgressScreen progress(tutor.platform);
    const attempt::AttemptEnv env = AttemptEnvOf(tutor, progress);
    try {
      attempt::RunAttempt(a, env, tutor.attemptScreens);
    } catch (const course_data::CourseFault& fault) {
      kit::Terminate(tutor.platform, fault.Message(), kit::kFatalExitCode);
    }
    // The slot is somebody else's now (or nobody's): log in again.
    if (a.recordLost) tutor.backToLogin = true;
  };

  // 'Z': the result screens of the last attempt again; the input leaves
  // openedAfterAttempt clear, so the record is never written.
  steps.showCharAnalysis = [](Tutor& tutor) {
    ExerciseProgressScreen progress(tutor.platform);
    const attempt::AttemptEnv env = AttemptEnvOf(tutor, progress);
    evaluation::ShowResults(tutor.platform, attempt::ResultsInputOf(tutor.attempt, env), tutor.attemptScreens.results);
  };

  // 'C': the last verdict again with its ranking; the main loop waits for
  // the key after it.
  steps.recallResults = [](Tutor& tutor) {
    ExerciseProgressScreen progress(tutor.platform);
    const attempt::AttemptEnv env = AttemptEnvOf(tutor, progress);
    evaluation::DrawResultFrame(tutor.platform);
    evaluation::ShowVerdict(tutor.platform, attempt::VerdictInputOf(tutor.attempt, env), tutor.lessonKind, true,
                            tutor.attemptScreens.verdict);
    evaluation::ShowLessonRanking(tutor.platform, tutor.dataDir, tutor.typistLetter);
  };

  steps.showStartupBest = [](Tutor& tutor) { evaluation::ShowStartupBest(tutor.platform); };
  steps.showHallOfFame = [](Tutor& tutor) {
    tutor.hallOfFameHeldElsewhere =
        evaluation::ShowHallOfFame(tutor.platform, tutor.dataDir, tutor.typistLetter, tutor.lessonKind) ==
        evaluation::HallOfFameOutcome::kHeldElsewhere;
  };
  steps.compareStables = [](Tutor& tutor) {
    // A stable without an index gets one built from its exercise file.
    ExerciseProgressScreen progress(tutor.platform);
    try {
      evaluation::ShowStablesComparison(tutor.platform, progress, tutor.startDir, tutor.dataDirFull);
    } catch (const course_data::CourseFault& fault) {
      kit::Terminate(tutor.platform, fault.Message(), kit::kFatalExitCode);
    }
  };

  steps.loadExerciseIndex = [](Tutor& tutor) {
    ExerciseProgressScreen progress(tutor.platform);
    try {
      course_data::LoadExerciseIndex(progress, tutor.exercises, tutor.dataDir);
    } catch (const course_data::CourseFault& fault) {
      kit::Terminate(tutor.platform, fault.Message(), kit::kFatalExitCode);
    }
  };
}

}  // namespace shell
