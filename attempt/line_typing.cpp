#include "attempt/line_typing.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "attempt/measures.h"
#include "attempt/typing_screen.h"
#include "platform/keys.h"
#include "platform/pascal_format.h"

namespace attempt {
namespace {

using Kind = LineEvent::Kind;

using platform::key::kBackspace, platform::key::kCtrlBackspace, platform::key::kEnter, platform::key::kEsc;
constexpr int64_t kMaxCharTimeStepMs = 5000;
constexpr int64_t kMaxAttemptTimeStepMs = 1200000;

int32_t ClampToInt32(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Counters restored from a leftovers file may already stand at the top.
template <typename T>
void AddSaturated(T& field, int64_t v) {
  field = static_cast<T>(std::min<int64_t>(static_cast<int64_t>(field) + v, std::numeric_limits<T>::max()));
}

}  // namespace

int KeystrokesOf(const course_data::CharTable& table, uint8_t ch) { return std::max<int>(1, table[ch].strokes); }

double ElapsedSeconds(const AttemptState& s) { return s.counters.attemptTimeMs / 1000.0; }

int MinSpeed(const AttemptState& s) { return std::max<int>(1, s.limits.minSpeed); }

int32_t PaceFloor(const AttemptState& s) {
  return static_cast<int32_t>(platform::RoundHalfEven(MinSpeed(s) * 1.03));
}

int32_t PaceSpeed(const AttemptState& s) {
  const double secondsLeft = s.timeLimitS - ElapsedSeconds(s);
  const double keysLeft = static_cast<double>(s.counters.textKeystrokes) - s.counters.typedKeystrokes;
  const int64_t pace = secondsLeft > 0 ? platform::RoundHalfEven(std::min(keysLeft * 61.8 / secondsLeft, 1e9))
                                       : INT32_MAX;
  return std::max(ClampToInt32(pace), PaceFloor(s));
}

LineEvent& LineEvents::Add(LineEvent::Kind kind, int pos, uint8_t ch, uint8_t key) {
  LineEvent& e = events_[size_++];
  e = LineEvent{kind};
  e.pos = pos;
  e.ch = ch;
  e.key = key;
  return e;
}

LineTyping::LineTyping(AttemptState& s, const course_data::CharTable& table,
                       const course_data::Configuration& options)
    : s_(s), table_(table), options_(options) {}

uint8_t LineTyping::Char() const {
  return pos_ <= static_cast<int>(text_.size()) ? static_cast<uint8_t>(text_[static_cast<size_t>(pos_ - 1)]) : 0;
}

KeyWait LineTyping::Awaiting() const {
  switch (phase_) {
    case Phase::kFirstKey:
      return KeyWait::kAhead;
    case Phase::kBackspace:
    case Phase::kRetype:
      return KeyWait::kFresh;
    default:
      return KeyWait::kNone;
  }
}

const LineEvents& LineTyping::Start(std::string_view text, Millis now) {
  events_.Clear();
  s_.counters.lineKeystrokes = 0;
  s_.counters.attemptAborted = false;
  recentTimes_.fill(static_cast<int32_t>(platform::RoundHalfEven(60000.0 / MinSpeed(s_))));
  text_.assign(text);
  if (options_.joinLines && !text_.empty() && text_.back() != ' ' &&
      text_.size() < static_cast<size_t>(course_data::LessonLines::kMaxLineLength))
    text_ += ' ';
  pos_ = 1;
  Add(Kind::kModelLine);
  Present(now);
  return events_;
}

void LineTyping::Present(Millis now) {
  if (pos_ > static_cast<int>(text_.size())) {
    phase_ = Phase::kOver;
    Add(Kind::kLineDone);
    return;
  }
  phase_ = Phase::kFirstKey;
  erred_ = false;
  shownAt_ = now;
  Add(Kind::kPresent);
}

void LineTyping::AskForBackspace() {
  if (options_.soundOn) Add(Kind::kErrorSound);
  Add(Kind::kAwaitBackspace);
  phase_ = Phase::kBackspace;
}

const LineEvents& LineTyping::End(LineEvent::Kind kind, LineQuit quit) {
  phase_ = Phase::kOver;
  if (kind == Kind::kAborted) s_.counters.attemptAborted = true;
  Add(kind).quit = quit;
  return events_;
}

const LineEvents& LineTyping::Step(uint8_t key, Millis now) {
  events_.Clear();
  const uint8_t ch = Char();
  switch (phase_) {
    case Phase::kFirstKey:
      if (key == kEsc) return End(Kind::kAborted);
      if (key == kCtrlBackspace) return End(Kind::kQuit, LineQuit::kInterrupted);
      Add(Kind::kEcho, key);
      if (key == ch) {
        Complete(now);
        break;
      }
      // One error per position, however many wrong keys follow.
      erred_ = true;
      AddSaturated(s_.counters.attemptErrors, 1);
      AddSaturated(s_.charStats[ch].errors, 1);
      s_.confusions.Add(ch, key);
      Add(Kind::kWrong, key);
      AskForBackspace();
      break;
    case Phase::kBackspace:
      if (key == kCtrlBackspace) return End(Kind::kQuit, LineQuit::kByUser);
      if (key == kEsc) return End(Kind::kAborted);
      if (key != kBackspace) break;  // only Backspace clears a wrong key
      Add(Kind::kBackspaced);
      phase_ = Phase::kRetype;
      break;
    case Phase::kRetype:
      if (key == kCtrlBackspace) return End(Kind::kQuit, LineQuit::kByUser);
      if (key == kEsc) return End(Kind::kAborted);
      Add(Kind::kRetyped, key);
      if (key != ch) {
        s_.confusions.Add(ch, key);
        AskForBackspace();
        break;
      }
      Add(Kind::kCorrected);
      if (ch != ' ' && pos_ > 1) RecordWeakSpot(s_, text_, pos_);
      Complete(now);
      break;
    case Phase::kOver:
      break;
  }
  return events_;
}

// The character is complete: it is counted and timed, the measures follow,
// and the next position is presented.
void LineTyping::Complete(Millis now) {
  course_data::AttemptCounters& c = s_.counters;
  const uint8_t ch = Char();
  const int k = KeystrokesOf(table_, ch);  // the time is divided by it
  c.lineKeystrokes += k;
  AddSaturated(c.attemptKeystrokes, k);
  c.typedKeystrokes += k;
  AddSaturated(s_.charStats[ch].hits, 1);
  const int64_t dt = static_cast<int64_t>(now) - shownAt_;
  const int64_t perKeystroke = dt / k;

  // A negative time (midnight) or a long pause adds 5000 ms at most.
  const int64_t oldChar = s_.charStats[ch].timeMs;
  int64_t newChar = oldChar + perKeystroke;
  if (newChar < oldChar || newChar - oldChar > kMaxCharTimeStepMs) newChar = oldChar + kMaxCharTimeStepMs;
  s_.charStats[ch].timeMs = ClampToInt32(newChar);

  std::rotate(recentTimes_.begin(), recentTimes_.begin() + 1, recentTimes_.end());
  recentTimes_.back() = ClampToInt32(perKeystroke);
  const int64_t recentSum = std::accumulate(recentTimes_.begin(), recentTimes_.end(), int64_t{0});

  // The attempt time takes no step back and none over 20 minutes.
  const int64_t oldTime = c.attemptTimeMs;
  int64_t newTime = oldTime + dt;
  if (newTime < oldTime || newTime - oldTime > kMaxAttemptTimeStepMs || newTime > INT32_MAX) newTime = oldTime;
  c.attemptTimeMs = static_cast<int32_t>(newTime);
  bool slow = false;
  if (newTime > oldTime) {
    const double speedHere = k / ((newTime - oldTime) / 60000.0);
    if (speedHere < MinSpeed(s_)) {
      if (pos_ > 1 && ch != ' ') RecordWeakSpot(s_, text_, pos_);
      slow = !erred_;
    }
  }

  LineEvent& done = Add(Kind::kCompleted);
  done.slow = slow;
  done.keystrokesLeft = c.textKeystrokes - c.typedKeystrokes;
  done.minutesSpeed = s_.measures.speed;
  if (c.attemptTimeMs == 0) c.attemptTimeMs = 1;
  s_.forceVariation = false;
  ComputeMeasures(s_);
  done.variation = s_.measures.variation;
  s_.measures.variation = CappedVariation(s_.measures.variation);
  done.recentTimeMs = ClampToInt32(recentSum);

  ++pos_;
  Present(now);
}

LineEndKey AtLineEnd(uint8_t key, bool hybridLineEnd) {
  if (key == kEnter || (hybridLineEnd && key == ' ')) return LineEndKey::kNextLine;
  if (key == kEsc) return LineEndKey::kAbort;
  if (key == kCtrlBackspace) return LineEndKey::kQuit;
  return LineEndKey::kIgnored;
}

}  // namespace attempt
