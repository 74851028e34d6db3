#include "attempt/typing_engine.h"

#include <algorithm>
#include <cstdint>

#include "attempt/clock.h"
#include "attempt/leftovers.h"
#include "attempt/line_typing.h"
#include "attempt/measures.h"
#include "attempt/typing_screen.h"
#include "platform/cp852.h"
#include "platform/errors.h"
#include "platform/keys.h"
#include "platform/pascal_format.h"
#include "screen_kit/screen_kit.h"
#include "screen_kit/termination.h"

namespace attempt {
namespace {

using platform::Platform;

// The DOS loop used this code as "no key yet", so a typed code 6 is
// passed over.
constexpr uint8_t kNoKey = 6;

void Silence(AttemptState& s, Platform& p) {
  p.NoSound();
  s.metronomeSounding = false;
}

// The first key at a position: keys typed ahead are used in order; while
// none is there the wait blocks until a key or the metronome's next edge.
uint8_t AwaitFirstKey(AttemptState& s, const AttemptEnv& env) {
  Platform& p = env.platform;
  for (;;) {
    while (!p.WaitForKey(Metronome(s, env))) {
    }
    const uint8_t key = p.ReadKey();
    if (key == kNoKey) continue;
    if (s.metronomeSounding) Silence(s, p);
    return key;
  }
}

// A key during a correction: everything typed ahead is dropped first.
uint8_t FreshKey(Platform& p) {
  p.DropKeys();
  return p.ReadKey();
}

// Ctrl+Backspace ends the program, but a next-lesson attempt keeps what
// was typed in its leftovers.
[[noreturn]] void Quit(const AttemptState& s, Platform& p, LineQuit how) {
  if (s.lessonKind == 'D') WriteLeftovers(s);
  if (how == LineQuit::kInterrupted) kit::Terminate(p, platform::Cp("Interrupted by user"));
  kit::TerminateByUser(p);
}

// What a step of the line asks the typing screen to show.
void Draw(const AttemptState& s, const AttemptEnv& env, const LineTyping& line, const LineEvent& e) {
  Platform& p = env.platform;
  const course_data::CharTable& table = env.keyboard.charTable;
  const course_data::AttemptCounters& c = s.counters;
  switch (e.kind) {
    case LineEvent::Kind::kModelLine:
      ShowModelLine(p, line.Text(), !env.configuration.joinLines);
      p.screen.TextColor(DGR);
      p.screen.GotoXY(6, 5);
      break;
    case LineEvent::Kind::kPresent:
      BlankSpaceBar(p);
      ShowAsciiCode(p, e.ch);
      HighlightModelChar(p, e.pos, e.ch);
      DrawMarks(p, table, e.ch, WHT);
      ShowFingers(p, table, e.ch);
      p.screen.GotoXY(e.pos + 5, 5);
      break;
    case LineEvent::Kind::kEcho:
      ShowTyped(p, e.pos, e.key, WHT, TypedForm::AsTyped);
      break;
    case LineEvent::Kind::kWrong:
      ShowTyped(p, e.pos, e.key, RED);
      ShowErrorsLeft(s, p);
      break;
    case LineEvent::Kind::kErrorSound:
      kit::ErrorSound(p);
      break;
    case LineEvent::Kind::kAwaitBackspace:
      ShowBackspaceKey(p, env.keyboard, RED);
      p.screen.GotoXY(e.pos + 6, 5);
      break;
    case LineEvent::Kind::kBackspaced:
      ShowBackspaceKey(p, env.keyboard, DGR);
      ShowTyped(p, e.pos, ' ', DGR, TypedForm::AsTyped);
      break;
    case LineEvent::Kind::kRetyped:
      ShowTyped(p, e.pos, e.key, e.key == e.ch ? WHT : RED);
      break;
    case LineEvent::Kind::kCorrected:
      ShowTyped(p, e.pos, e.ch, LRD);
      ShowBackspaceKey(p, env.keyboard, DGR);
      break;
    case LineEvent::Kind::kCompleted:
      if (e.slow) ShowTyped(p, e.pos, e.ch, DGR);
      UnhighlightModelChar(p, e.pos, e.ch);
      DrawMarks(p, table, e.ch, DGR);
      ShowKeystrokesLeft(p, e.keystrokesLeft);
      ShowMinutesLeft(p, e.keystrokesLeft, e.minutesSpeed);
      ShowErrorPct(p, c.attemptErrors, c.attemptKeystrokes, s.limits.maxErrorPct);
      ShowSpeed(p, c.attemptKeystrokes, c.attemptTimeMs, MinSpeed(s));
      kit::ParkCursor(p);
      ShowVariation(p, e.variation, s.limits.maxVariation);
      ShowSpeedBars(p, c.attemptKeystrokes, c.attemptTimeMs, e.recentTimeMs, MinSpeed(s));
      break;
    case LineEvent::Kind::kQuit:
      Quit(s, p, e.quit);
    case LineEvent::Kind::kLineDone:
    case LineEvent::Kind::kAborted:
      break;
  }
}

void DrawAll(const AttemptState& s, const AttemptEnv& env, const LineTyping& line, const LineEvents& events) {
  for (const LineEvent& e : events) Draw(s, env, line, e);
}

// The pace field: the needed speed, or the limit-exceeded symbol.
void ShowPaceField(const AttemptState& s, Platform& p, bool timeUsedUp) {
  ShowPace(p, s.paceSpeed, timeUsedUp);
}

// Enter (or, with hybridLineEnd, the space) ends the line; keys typed
// ahead are dropped. Returns false on Esc.
bool AwaitLineEnd(AttemptState& s, const AttemptEnv& env, int lineLength) {
  Platform& p = env.platform;
  ShowEnterPrompt(p, env.keyboard, lineLength);
  kit::ParkCursor(p);
  p.DropKeys();
  for (;;) {
    const LineEndKey key = AtLineEnd(p.ReadKey(), env.configuration.hybridLineEnd);
    if (key == LineEndKey::kNextLine) break;
    if (key == LineEndKey::kAbort) {
      s.counters.attemptAborted = true;
      return false;
    }
    if (key == LineEndKey::kQuit) {
      // What was typed first: a weak-spot file that cannot be written is
      // only practice lost.
      if (s.lessonKind == 'D') WriteLeftovers(s);
      (void)TryWriteWeakSpotLesson(s);
      kit::TerminateByUser(p);
    }
  }
  HideEnterKey(p, env.keyboard);
  return true;
}

}  // namespace

void ShowErrorsLeft(const AttemptState& s, Platform& p) {
  attempt::ShowErrorsLeft(p, s.allowedErrors, s.counters.attemptErrors);
}

int Metronome(AttemptState& s, const AttemptEnv& env) {
  Platform& p = env.platform;
  const int64_t period =
      std::max<int64_t>(1, platform::RoundHalfEven(60000.0 / (MinSpeed(s) * 1.03)));
  const int64_t phase = ((ReadClock(p) % period) + period) % period;
  const bool active = env.configuration.soundOn && s.paceSpeed <= 200;
  const bool tick = active && phase > 15 && phase < 75;
  if (tick && !s.metronomeSounding) {
    p.Sound(75);
    s.metronomeSounding = true;
  } else if (!tick && s.metronomeSounding) {
    Silence(s, p);
  }
  if (!active || period <= 16) return -1;
  if (tick) return static_cast<int>(std::min<int64_t>(75, period) - phase);
  if (phase <= 15) return static_cast<int>(16 - phase);
  return static_cast<int>(period - phase + 16);
}

void TypeLine(AttemptState& s, const AttemptEnv& env) {
  Platform& p = env.platform;
  LineTyping line(s, env.keyboard.charTable, env.configuration);
  DrawAll(s, env, line, line.Start(env.lessonLines.Line(s.currentLine), ReadClock(p)));
  for (KeyWait wait; (wait = line.Awaiting()) != KeyWait::kNone;) {
    const uint8_t key = wait == KeyWait::kAhead ? AwaitFirstKey(s, env) : FreshKey(p);
    DrawAll(s, env, line, line.Step(key, ReadClock(p)));
  }
}

void TypeLesson(AttemptState& s, const AttemptEnv& env) {
  Platform& p = env.platform;
  s.weakSpots.clear();
  p.screen.TextColor(BLK);
  s.lesson.lessonTitle =
      course_data::LoadLessonTitle(env.exercises, s.lessonKind, s.lesson.lessonNo, OwnFilesOf(s, env));

  ShowTypist(p, s.typist.typistName);
  ShowLessonTitle(p, s.lesson.lessonTitle);
  ShowErrorLimit(p, s.limits.maxErrorPct);
  ShowSpeedLimit(p, s.limits.minSpeed);
  ShowVariationLimit(p, s.limits.maxVariation);

  s.paceSpeed = PaceFloor(s);
  if (s.firstLine > 1 && ElapsedSeconds(s) < s.timeLimitS) s.paceSpeed = PaceSpeed(s);
  ShowPaceField(s, p, ElapsedSeconds(s) > s.timeLimitS);
  ShowErrorsLeft(s, p);

  try {
    for (int line = s.firstLine; line <= s.lesson.lastLine; ++line) {
      s.currentLine = line;
      if (line == s.firstLine && s.firstLine > 1) {
        s.forceVariation = true;
        ComputeMeasures(s);
      }
      TypeLine(s, env);
      Silence(s, p);
      const bool timeUsedUp = ElapsedSeconds(s) >= s.timeLimitS;
      if (!timeUsedUp) s.paceSpeed = PaceSpeed(s);
      ShowPaceField(s, p, timeUsedUp);
      if (s.counters.attemptAborted) return;
      if (!env.configuration.joinLines && !AwaitLineEnd(s, env, static_cast<int>(env.lessonLines.Line(line).size()))) return;
    }
  } catch (const platform::ProgramExit& e) {
    // The terminal went away (or the program was told to stop) while the
    // typist was at work: keep what was typed, as Esc would.
    if (e.exitCode > 128 && s.lessonKind == 'D') {
      WriteLeftovers(s);
      (void)TryWriteWeakSpotLesson(s);
    }
    throw;
  }
  // The weak spots and the end of the leftovers are the driver's, after
  // the result is in the record.
  kit::ParkCursor(p);
}

}  // namespace attempt
