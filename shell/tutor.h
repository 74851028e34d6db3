// The course program's context: the program-wide state of the shell, the
// platform it runs on and the places where the other subsystems join in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "attempt/attempt_driver.h"
#include "attempt/attempt_state.h"
#include "course_data/char_table.h"
#include "course_data/configuration.h"
#include "course_data/exercises.h"
#include "course_data/lesson_buffer.h"
#include "own_texts/own_text_list.h"
#include "platform/platform.h"
#include "screen_kit/colours.h"

namespace shell {

struct Tutor;

// The steps that other subsystems contribute to the start-up and the main
// loop, set by InstallSubsystems (shell/subsystems.cpp). A test may leave a
// step empty to run the program without that subsystem; an empty step is
// skipped.
struct TutorSteps {
  using Step = std::function<void(Tutor&)>;

  // Start-up.
  Step hardwareTest;       // returns when the machine passed, else ends the program
  Step readConfiguration;  // Setup.VX2, then the keyboard definition it names; fills colours
  Step showStartupBest;    // the hall-of-fame ticker in the splash screen's panel
  Step loadExerciseIndex;  // loads or rebuilds the index; sets exercises.indexHeldElsewhere to be run again

  // Outer loop, one pass per typist. Without a login there is nobody to
  // serve and the program ends after the start-up screens.
  Step logIn;           // login screen, list of typists, the login itself
  Step showMainScreen;  // main screen with the progress chart and the course-end estimate

  // Menu loop.
  Step showMenu;         // the menu and the course-end estimate
  Step refreshOwnTexts;  // the own-text list (and the disk-space check)
  // The own-text list in an order: 0 newest first, 1 by name (the menu's
  // Ctrl+T and Ctrl+N).
  std::function<void(Tutor&, int order)> listOwnTexts;
  Step readMenuCommand;  // reads and confirms a command letter into lessonKind

  // Commands of the dispatch table.
  Step runAttempt;        // a typing attempt of the kind lessonKind
  Step chooseLesson;      // 'O': sets commandDone when a lesson was chosen
  Step chooseOwnText;     // 'T': sets commandDone when a file was chosen
  Step showHallOfFame;    // 'V'
  Step compareStables;    // 'P'
  Step showCharAnalysis;  // 'Z'
  Step recallResults;     // 'C': result header, pass/fail screen and ranking again
  Step deleteTypist;      // 'R': sets commandDone
};

// The typist logged in (data directory, slot, names, estimate,
// recommendation, whether the last attempt can be analysed) is the
// session the attempts read and write in place.
struct Tutor : attempt::TypistSession {
  explicit Tutor(platform::Platform& p) : platform(p) {}

  platform::Platform& platform;
  TutorSteps steps;

  // Paths (CP852 DOS paths) besides dataDir.
  std::string startDir;
  std::string dataDirFull;
  bool skipHardwareTest = false;

  // The text of the lesson being typed (course_data::LessonLines reads
  // it), allocated once at start-up.
  static constexpr size_t kLessonBufferBytes = course_data::LessonLines::kBytes;  // 17340
  std::unique_ptr<uint8_t[]> lessonLines;
  // The largest block the heap can hand out; tests lower it to reach the
  // out-of-memory path.
  size_t maxAvail = std::numeric_limits<size_t>::max();

  // The record's start date as last read.
  std::string startDate;
  // The lesson being typed; between commands lesson.lessonNo is the number
  // of lessons the typist has passed.
  course_data::LessonState lesson;
  // The own-text panel and the text chosen with 'T' (its lines are in
  // lessonLines, its title and line count in lesson, when commandDone).
  own_texts::OwnTexts ownTexts;

  // The last typing attempt (counters, statistics, measures, limits) and
  // what its result screens keep, for the menu's analyses 'Z' and 'C'.
  attempt::AttemptState attempt{*this};
  attempt::AttemptScreens attemptScreens;

  char lessonKind = 0;  // the menu's command letter, upper case
  bool commandDone = false;
  bool backToLogin = false;
  bool weakSpotsAvailable = false;
  // The hall of fame ('R') met another workstation: it is shown again.
  bool hallOfFameHeldElsewhere = false;

  // The six configured colours; the defaults until the configuration is read.
  kit::ScreenColours colours = kit::DefaultScreenColours();

  // Setup.VX2, the keyboard definition it names and the exercise library.
  course_data::Configuration configuration;
  course_data::KeyboardDefinition keyboard;
  course_data::ExerciseLibrary exercises;
};

// Runs a step unless it is empty.
inline void RunStep(const TutorSteps::Step& step, Tutor& t) {
  if (step) step(t);
}

// Sets the steps of every subsystem.
void InstallSubsystems(Tutor& t);

}  // namespace shell
