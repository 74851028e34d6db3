// A lesson typed on the headless back end: the lesson buffer, the keyboard,
// the attempt's state and environment, in a fresh current directory.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "attempt/attempt_state.h"
#include "attempt/typing_engine.h"
#include "attempt/typing_screen.h"
#include "course_data/lesson_buffer.h"
#include "platform/cp852.h"
#include "platform/errors.h"
#include "platform/headless/headless.h"
#include "screen_kit/colours.h"
#include "tests/support/temp_dir.h"

// Counts the waits (a spinning loop would make thousands) and can end
// the session, as a hangup does, once the script has run out.
class SessionPlatform : public platform::HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;
  bool WaitForKey(int timeoutMs) override {
    ++waits;
    if (hangUpAtEnd && KeysLeft() == 0) throw platform::ProgramExit{128 + 1};
    return HeadlessPlatform::WaitForKey(timeoutMs);
  }
  uint8_t ReadKey() override {
    if (hangUpAtEnd && KeysLeft() == 0) throw platform::ProgramExit{128 + 1};
    return HeadlessPlatform::ReadKey();
  }
  int waits = 0;
  bool hangUpAtEnd = false;
};

class AttemptFixture : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Line n + 3 of the index is the title of lesson n.
    std::string index;
    for (int n = 1; n <= 40; ++n) index += "Titul " + std::to_string(n) + "\r\n";
    WriteRaw("Cvic_idx.VX2", index);
    library.indexPath = "Cvic_idx.VX2";
    s.lessonKind = 'T';
    env.ownTextPath = "\\VLASTNI.TXT";
    s.typist.typistName = "Novak";
    s.limits = {5.0, 30, 0.5};
    s.allowedErrors = 10;
    s.timeLimitS = 1000;
  }

  // The lesson's lines and the keystrokes they take.
  void Lesson(std::initializer_list<std::string_view> text) {
    int n = 0;
    s.counters.textKeystrokes = 0;
    for (std::string_view line : text) {
      lines.SetLine(++n, line);
      for (char ch : line)
        s.counters.textKeystrokes += std::max<int>(1, keyboard.charTable[static_cast<uint8_t>(ch)].strokes);
      s.counters.textKeystrokes += configuration.joinLines && !line.empty();
    }
    s.lesson.lastLine = static_cast<uint8_t>(n);
  }

  void Run() {
    attempt::DrawTypingScreen(p);
    attempt::TypeLesson(s, env);
  }

  uint8_t Fg(int col, int row) const { return p.AttrAt(col, row) & 0x0F; }

  std::vector<uint8_t> block = std::vector<uint8_t>(course_data::LessonLines::kBytes);
  course_data::LessonLines lines{block.data()};
  SessionPlatform p;
  course_data::KeyboardDefinition keyboard;
  kit::ScreenColours colours = kit::DefaultScreenColours();
  course_data::ExerciseLibrary library;
  course_data::Configuration configuration;
  course_data::SilentProgress progress;
  attempt::TypistSession typist;
  attempt::AttemptState s{typist};
  attempt::AttemptEnv env{p, colours, keyboard, lines, library, "\\", configuration, progress};
};
