#include "attempt/typing_engine.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <string>

#include "attempt/clock.h"
#include "attempt/leftovers.h"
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

using platform::key::kBackspace, platform::key::kEnter, platform::key::kEsc;
// The DOS loop used this code as "no key yet", so a typed code 6 is
// passed over.
constexpr uint8_t kNoKey = 6;
constexpr int64_t kMaxCharTimeStepMs = 5000;
constexpr int64_t kMaxAttemptTimeStepMs = 1200000;

int MinSpeed(const AttemptState& s) { return std::max<int>(1, s.limits.minSpeed); }

int32_t Floor(const AttemptState& s) {
  return static_cast<int32_t>(platform::RoundHalfEven(MinSpeed(s) * 1.03));
}

double ElapsedS(const AttemptState& s) { return s.counters.attemptTimeMs / 1000.0; }

int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

template <typename T>
void AddSaturated(T& field, int64_t v) {
  field = static_cast<T>(std::min<int64_t>(static_cast<int64_t>(field) + v, std::numeric_limits<T>::max()));
}

void Silence(AttemptState& s, Platform& p) {
  p.NoSound();
  s.metronomeSounding = false;
}

// The first key at a position: keys typed ahead are used in order; while
// none is there the wait blocks until a key or the metronome's next edge.
uint8_t AwaitFirstKey(AttemptState& s, Platform& p) {
  for (;;) {
    while (!p.WaitForKey(Metronome(s, p))) {
    }
    const uint8_t key = p.ReadKey();
    if (key == kNoKey) continue;
    if (s.metronomeSounding) Silence(s, p);
    return key;
  }
}

// A key during a correction: everything typed ahead is dropped first.
// Ctrl+Backspace ends the program, but a next-lesson attempt keeps what
// was typed in its leftovers.
uint8_t CorrectionKey(const AttemptState& s, Platform& p) {
  p.DropKeys();
  const uint8_t key = p.ReadKey();
  if (key == kit::kCtrlBackspace) {
    if (s.lessonKind == 'D') WriteLeftovers(s);
    kit::TerminateByUser(p);
  }
  return key;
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
    const uint8_t key = p.ReadKey();
    if (key == kEnter || (s.hybridLineEnd && key == ' ')) break;
    if (key == kEsc) {
      s.counters.attemptAborted = true;
      return false;
    }
    if (key == kit::kCtrlBackspace) {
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

int KeystrokesOf(const course_data::CharTable& table, uint8_t ch) { return std::max<int>(1, table[ch].strokes); }

int32_t PaceSpeed(const AttemptState& s) {
  const double secondsLeft = s.timeLimitS - ElapsedS(s);
  const double keysLeft = static_cast<double>(s.counters.textKeystrokes) - s.counters.typedKeystrokes;
  const int64_t pace = secondsLeft > 0 ? platform::RoundHalfEven(std::min(keysLeft * 61.8 / secondsLeft, 1e9))
                                       : INT32_MAX;
  return std::max(ClampToInt32(pace), Floor(s));
}

void ShowErrorsLeft(const AttemptState& s, Platform& p) {
  attempt::ShowErrorsLeft(p, s.allowedErrors, s.counters.attemptErrors);
}

int Metronome(AttemptState& s, Platform& p) {
  const int64_t period =
      std::max<int64_t>(1, platform::RoundHalfEven(60000.0 / (MinSpeed(s) * 1.03)));
  const int64_t phase = ((ReadClock(p) % period) + period) % period;
  const bool active = s.soundOn && s.paceSpeed <= 200;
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
  const course_data::CharTable& table = env.keyboard.charTable;
  course_data::AttemptCounters& c = s.counters;
  const int minSpeed = MinSpeed(s);

  c.lineKeystrokes = 0;
  c.attemptAborted = false;
  s.recentTimes.fill(static_cast<int32_t>(platform::RoundHalfEven(60000.0 / minSpeed)));

  std::string line(env.lessonLines.Line(s.currentLine));
  if (s.joinLines && !line.empty() && line.back() != ' ' &&
      line.size() < static_cast<size_t>(course_data::LessonLines::kMaxLineLength))
    line += ' ';
  ShowModelLine(p, line, !s.joinLines);
  p.screen.TextColor(DGR);
  p.screen.GotoXY(6, 5);

  for (int pos = 1; pos <= static_cast<int>(line.size()); ++pos) {
    const uint8_t ch = static_cast<uint8_t>(line[static_cast<size_t>(pos - 1)]);
    const int k = KeystrokesOf(table, ch);  // the time is divided by it

    BlankSpaceBar(p);
    ShowAsciiCode(p, ch);
    HighlightModelChar(p, pos, ch);
    const int32_t t0 = ReadClock(p);
    DrawMarks(p, table, ch, WHT);
    ShowFingers(p, table, ch);
    p.screen.GotoXY(pos + 5, 5);

    uint8_t key = AwaitFirstKey(s, p);
    if (key == kEsc) {
      c.attemptAborted = true;
      return;
    }
    if (key == kit::kCtrlBackspace) {
      if (s.lessonKind == 'D') WriteLeftovers(s);
      kit::Terminate(p, platform::Cp("Interrupted by user"));
    }
    ShowTyped(p, pos, key, WHT, TypedForm::AsTyped);

    const bool erred = key != ch;
    if (erred) {
      ShowTyped(p, pos, key, RED);
      // Counters restored from a leftovers file may already stand at the top.
      AddSaturated(c.attemptErrors, 1);
      AddSaturated(s.charStats[ch].errors, 1);
      s.confusions.Add(ch, key);
      ShowErrorsLeft(s, p);
      do {
        if (s.soundOn) kit::ErrorSound(p);
        ShowBackspaceKey(p, env.keyboard, RED);
        p.screen.GotoXY(pos + 6, 5);
        uint8_t answer;
        do answer = CorrectionKey(s, p);
        while (answer != kBackspace && answer != kEsc);
        if (answer == kEsc) {
          c.attemptAborted = true;
          return;
        }
        ShowBackspaceKey(p, env.keyboard, DGR);
        ShowTyped(p, pos, ' ', DGR, TypedForm::AsTyped);
        key = CorrectionKey(s, p);
        if (key == kEsc) {
          c.attemptAborted = true;
          return;
        }
        ShowTyped(p, pos, key, key == ch ? WHT : RED);
        if (key != ch) s.confusions.Add(ch, key);
      } while (key != ch);
      ShowTyped(p, pos, ch, LRD);
      ShowBackspaceKey(p, env.keyboard, DGR);
      if (ch != ' ' && pos > 1) RecordWeakSpot(s, line, pos);
    }

    // The character is complete.
    c.lineKeystrokes += k;
    AddSaturated(c.attemptKeystrokes, k);
    c.typedKeystrokes += k;
    AddSaturated(s.charStats[ch].hits, 1);
    const int64_t dt = static_cast<int64_t>(ReadClock(p)) - t0;
    const int64_t perKeystroke = dt / k;

    // A negative time (midnight) or a long pause adds 5000 ms at most.
    const int64_t oldChar = s.charStats[ch].timeMs;
    int64_t newChar = oldChar + perKeystroke;
    if (newChar < oldChar || newChar - oldChar > kMaxCharTimeStepMs) newChar = oldChar + kMaxCharTimeStepMs;
    s.charStats[ch].timeMs = ClampToInt32(newChar);

    std::rotate(s.recentTimes.begin(), s.recentTimes.begin() + 1, s.recentTimes.end());
    s.recentTimes.back() = ClampToInt32(perKeystroke);
    const int64_t recentSum = std::accumulate(s.recentTimes.begin(), s.recentTimes.end(), int64_t{0});

    // The attempt time takes no step back and none over 20 minutes.
    const int64_t oldTime = c.attemptTimeMs;
    int64_t newTime = oldTime + dt;
    if (newTime < oldTime || newTime - oldTime > kMaxAttemptTimeStepMs || newTime > INT32_MAX) newTime = oldTime;
    c.attemptTimeMs = static_cast<int32_t>(newTime);
    if (newTime > oldTime) {
      const double speedHere = k / ((newTime - oldTime) / 60000.0);
      if (speedHere < minSpeed) {
        if (pos > 1 && ch != ' ') RecordWeakSpot(s, line, pos);
        if (!erred) ShowTyped(p, pos, ch, DGR);
      }
    }

    UnhighlightModelChar(p, pos, ch);
    DrawMarks(p, table, ch, DGR);

    const int32_t keysLeft = c.textKeystrokes - c.typedKeystrokes;
    ShowKeystrokesLeft(p, keysLeft);
    ShowMinutesLeft(p, keysLeft, s.measures.speed);
    ShowErrorPct(p, c.attemptErrors, c.attemptKeystrokes, s.limits.maxErrorPct);
    if (c.attemptTimeMs == 0) c.attemptTimeMs = 1;
    ShowSpeed(p, c.attemptKeystrokes, c.attemptTimeMs, minSpeed);
    kit::ParkCursor(p);
    s.forceVariation = false;
    ComputeMeasures(s);
    ShowVariation(p, s.measures.variation, s.limits.maxVariation);
    s.measures.variation = CappedVariation(s.measures.variation);
    ShowSpeedBars(p, c.attemptKeystrokes, c.attemptTimeMs, ClampToInt32(recentSum), minSpeed);
  }
}

void TypeLesson(AttemptState& s, const AttemptEnv& env) {
  Platform& p = env.platform;
  s.weakSpots.clear();
  p.screen.TextColor(BLK);
  s.lesson.lessonTitle =
      course_data::LoadLessonTitle(env.exercises, s.lessonKind, s.lesson.lessonNo, OwnFilesOf(s, env));

  ShowTypist(p, s.typistName);
  ShowLessonTitle(p, s.lesson.lessonTitle);
  ShowErrorLimit(p, s.limits.maxErrorPct);
  ShowSpeedLimit(p, s.limits.minSpeed);
  ShowVariationLimit(p, s.limits.maxVariation);

  s.paceSpeed = Floor(s);
  if (s.firstLine > 1 && ElapsedS(s) < s.timeLimitS) s.paceSpeed = PaceSpeed(s);
  ShowPaceField(s, p, ElapsedS(s) > s.timeLimitS);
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
      const bool timeUsedUp = ElapsedS(s) >= s.timeLimitS;
      if (!timeUsedUp) s.paceSpeed = PaceSpeed(s);
      ShowPaceField(s, p, timeUsedUp);
      if (s.counters.attemptAborted) return;
      if (!s.joinLines && !AwaitLineEnd(s, env, static_cast<int>(env.lessonLines.Line(line).size()))) return;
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
