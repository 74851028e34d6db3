// The decisions of typing one line, driven directly with keys at given
// times: the events the typing screen is asked to show, the counters, the
// statistics and the weak spots they leave.
#include "attempt/line_typing.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "course_data/char_table.h"
#include "course_data/lesson_buffer.h"
#include "platform/keys.h"

namespace {

using attempt::KeyWait;
using attempt::LineEvent;
using attempt::LineEvents;
using attempt::LineQuit;
using attempt::LineTyping;
using attempt::Millis;

constexpr uint8_t kBs = platform::key::kBackspace, kEsc = platform::key::kEsc, kCtrlBs = platform::key::kCtrlBackspace;

struct Key {
  uint8_t code;
  Millis at;
};

// One letter per event, the steps apart by '|': M model line, P present,
// E echo, W wrong, S error sound, B await Backspace, K backspaced,
// R retyped, C corrected, D completed, L line done, A aborted, Q quit.
std::string Letters(const LineEvents& events) {
  static constexpr char kLetters[] = "MPEWSBKRCDLAQ";
  std::string out;
  for (const LineEvent& e : events) out += kLetters[static_cast<int>(e.kind)];
  return out;
}

struct Typed {
  std::string trace;
  std::vector<LineEvent> events;  // every step's, in order
  KeyWait awaiting;
};

class LineTypingTest : public ::testing::Test {
 protected:
  attempt::AttemptState State() {
    attempt::AttemptState s{typist};
    s.limits = {5.0, 30, 0.5};  // slower than 2000 ms a keystroke is slow
    return s;
  }

  Typed Type(attempt::AttemptState& s, std::string_view text, Millis start, const std::vector<Key>& keys) {
    LineTyping line(s, table, options);
    Typed out;
    const auto take = [&out](const LineEvents& events) {
      out.trace += (out.trace.empty() ? "" : "|") + Letters(events);
      out.events.insert(out.events.end(), events.begin(), events.end());
    };
    take(line.Start(text, start));
    for (const Key& k : keys) take(line.Step(k.code, k.at));
    out.awaiting = line.Awaiting();
    return out;
  }

  const LineEvent* Find(const Typed& t, LineEvent::Kind kind) {
    for (const LineEvent& e : t.events)
      if (e.kind == kind) return &e;
    return nullptr;
  }

  course_data::CharTable table = course_data::BuiltInCharTable();
  attempt::TypistSession typist;
  course_data::Configuration options;
};

TEST_F(LineTypingTest, KeysAtAPosition) {
  struct Case {
    const char* name;
    bool sound;
    std::vector<Key> keys;  // on "xbc", started at 1000
    std::string trace;
    KeyWait awaiting;
    int32_t errors, keystrokes;
    std::vector<course_data::Confusion> confusionsOfB;
    bool aborted;
  };
  const Case cases[] = {
      {"right keys", false, {{'x', 1100}, {'b', 1200}, {'c', 1300}}, "MP|EDP|EDP|EDL", KeyWait::kNone, 0, 3, {}, false},
      {"a wrong key, then only Backspace clears it",
       false,
       {{'x', 1100}, {'q', 1200}, {'b', 1300}, {kBs, 1400}, {'b', 1500}, {'c', 1600}},
       "MP|EDP|EWB||K|RCDP|EDL", KeyWait::kNone, 1, 3, {{'q', 1}}, false},
      {"wrong again after Backspace: one error, every key a confusion",
       false,
       {{'x', 1100}, {'q', 1200}, {kBs, 1300}, {'y', 1400}, {kBs, 1500}, {'q', 1600}, {kBs, 1700}, {'b', 1800}},
       "MP|EDP|EWB|K|RB|K|RB|K|RCDP", KeyWait::kAhead, 1, 2, {{'q', 2}, {'y', 1}}, false},
      {"with the sound on, a tone before every wait for Backspace",
       true,
       {{'x', 1100}, {'q', 1200}, {kBs, 1300}, {'y', 1400}},
       "MP|EDP|EWSB|K|RSB", KeyWait::kFresh, 1, 1, {{'q', 1}, {'y', 1}}, false},
      {"Backspace where nothing is wrong is a wrong key",
       false,
       {{'x', 1100}, {kBs, 1200}, {kBs, 1300}, {kBs, 1400}},
       "MP|EDP|EWB|K|RB", KeyWait::kFresh, 1, 1, {}, false},  // control codes are no confusions
      {"Esc as the first key", false, {{'x', 1100}, {kEsc, 1200}}, "MP|EDP|A", KeyWait::kNone, 0, 1, {}, true},
      {"Esc awaiting Backspace", false, {{'x', 1100}, {'q', 1200}, {kEsc, 1300}}, "MP|EDP|EWB|A", KeyWait::kNone, 1,
       1, {{'q', 1}}, true},
      {"Esc instead of the retyped key",
       false,
       {{'x', 1100}, {'q', 1200}, {kBs, 1300}, {kEsc, 1400}},
       "MP|EDP|EWB|K|A", KeyWait::kNone, 1, 1, {{'q', 1}}, true},
      {"Ctrl+Backspace as the first key", false, {{kCtrlBs, 1100}}, "MP|Q", KeyWait::kNone, 0, 0, {}, false},
      {"Ctrl+Backspace in a correction", false, {{'x', 1100}, {'q', 1200}, {kCtrlBs, 1300}}, "MP|EDP|EWB|Q",
       KeyWait::kNone, 1, 1, {{'q', 1}}, false},
      {"no key after the line is over", false, {{'x', 1100}, {'b', 1200}, {'c', 1300}, {'d', 1400}},
       "MP|EDP|EDP|EDL|", KeyWait::kNone, 0, 3, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attempt::AttemptState s = State();
    options.soundOn = c.sound;
    const Typed t = Type(s, "xbc", 1000, c.keys);
    EXPECT_EQ(t.trace, c.trace);
    EXPECT_EQ(t.awaiting, c.awaiting);
    EXPECT_EQ(s.counters.attemptErrors, c.errors);
    EXPECT_EQ(s.counters.attemptKeystrokes, c.keystrokes);
    EXPECT_EQ(s.counters.lineKeystrokes, c.keystrokes);
    EXPECT_EQ(s.confusions.Of('b'), c.confusionsOfB);
    EXPECT_TRUE(s.confusions.Of('x').empty());
    EXPECT_EQ(s.counters.attemptAborted, c.aborted);
  }
}

TEST_F(LineTypingTest, TheScreenIsToldWhereAndWhat) {
  attempt::AttemptState s = State();
  const Typed t = Type(s, "ab", 1000, {{'a', 1100}, {'q', 1200}, {kBs, 1300}, {'b', 1400}});
  std::vector<std::tuple<int, uint8_t, uint8_t>> seen;  // pos, ch, key
  for (const LineEvent& e : t.events) seen.emplace_back(e.pos, e.ch, e.key);
  const std::vector<std::tuple<int, uint8_t, uint8_t>> expected = {
      {1, 'a', 0}, {1, 'a', 0},                                             // M P
      {1, 'a', 'a'}, {1, 'a', 0}, {2, 'b', 0},                              // E D P
      {2, 'b', 'q'}, {2, 'b', 'q'}, {2, 'b', 0},                            // E W B
      {2, 'b', 0},                                                          // K
      {2, 'b', 'b'}, {2, 'b', 0}, {2, 'b', 0}, {3, 0, 0},                   // R C D L
  };
  EXPECT_EQ(seen, expected);
  for (const auto& [keys, how] : {std::pair{std::vector<Key>{{kCtrlBs, 1100}}, LineQuit::kInterrupted},
                                  std::pair{std::vector<Key>{{'q', 1100}, {kCtrlBs, 1200}}, LineQuit::kByUser},
                                  std::pair{std::vector<Key>{{'q', 1100}, {kBs, 1150}, {kCtrlBs, 1200}},
                                            LineQuit::kByUser}}) {
    attempt::AttemptState fresh = State();
    const Typed q = Type(fresh, "ab", 1000, keys);
    const LineEvent* quit = Find(q, LineEvent::Kind::kQuit);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->quit, how);
  }
}

// A character's time runs from the moment its position was presented: the
// line's start for the first, the completion of the one before for the
// others; a correction is part of it.
TEST_F(LineTypingTest, TimesOfCharacters) {
  struct Case {
    const char* name;
    Millis start;
    std::vector<Key> keys;  // on "aA"
    int32_t timeOfA, timeOfCapital, attemptTimeMs;
  };
  const Case cases[] = {
      {"from the start, then from the last completion", 1000, {{'a', 1250}, {'A', 1650}}, 250, 200, 650},
      {"the correction counts", 1000, {{'a', 1100}, {'x', 1200}, {kBs, 1900}, {'A', 2100}}, 100, 500, 1100},
      {"a pause adds 5000 ms to the character, all to the attempt", 0, {{'a', 600000}, {'A', 600100}}, 5000, 50,
       600100},
      // An attempt time of 0 after a character is taken as 1 ms.
      {"over 20 minutes adds nothing to the attempt", 0, {{'a', 1200001}, {'A', 1200101}}, 5000, 50, 101},
      {"across midnight: 5000 ms to the character, nothing to the attempt", 86399900, {{'a', 50}, {'A', 150}},
       5000, 50, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attempt::AttemptState s = State();
    Type(s, "aA", c.start, c.keys);
    EXPECT_EQ(s.charStats['a'].timeMs, c.timeOfA);
    EXPECT_EQ(s.charStats['A'].timeMs, c.timeOfCapital);  // per keystroke: Shift is one of two
    EXPECT_EQ(s.counters.attemptTimeMs, c.attemptTimeMs);
    EXPECT_EQ(s.counters.attemptKeystrokes, 3);
    EXPECT_EQ(s.charStats['a'].hits, 1);
  }
}

// Too slow is below minSpeed by the character's own time (30 a minute:
// over 2000 ms a keystroke); a slow character of a word is a weak spot.
TEST_F(LineTypingTest, SlowAndCorrectedCharacters) {
  attempt::AttemptState s = State();
  s.counters.textKeystrokes = 10;
  const Typed t = Type(s, "abcd e", 0,
                       {{'a', 2500}, {'b', 2600}, {'c', 5100}, {'x', 5200}, {kBs, 5300}, {'d', 7700},
                        {' ', 10200}, {'e', 12700}});
  std::vector<std::pair<uint8_t, bool>> slow;
  for (const LineEvent& e : t.events)
    if (e.kind == LineEvent::Kind::kCompleted) slow.emplace_back(e.ch, e.slow);
  // The first character is slow but no weak spot; a corrected one is never
  // shown slow, however slow it came; the space is no weak spot.
  EXPECT_EQ(slow, (std::vector<std::pair<uint8_t, bool>>{
                      {'a', true}, {'b', false}, {'c', true}, {'d', false}, {' ', true}, {'e', true}}));
  EXPECT_EQ(s.weakSpots, (std::vector<std::string>{"abc", "bcd"}));
  EXPECT_EQ(s.counters.typedKeystrokes, 6);
}

TEST_F(LineTypingTest, TheGaugesOfACompletion) {
  attempt::AttemptState s = State();
  s.counters.textKeystrokes = 12;
  s.measures.speed = 77;  // of the attempt so far
  const Typed t = Type(s, "ab", 0, {{'a', 0}, {'b', 1000}});
  std::vector<const LineEvent*> done;
  for (const LineEvent& e : t.events)
    if (e.kind == LineEvent::Kind::kCompleted) done.push_back(&e);
  ASSERT_EQ(done.size(), 2u);
  EXPECT_EQ(done[0]->keystrokesLeft, 11);
  EXPECT_EQ(done[0]->minutesSpeed, 77);  // the minutes left go by the speed before
  EXPECT_EQ(done[1]->keystrokesLeft, 10);
  EXPECT_EQ(done[1]->minutesSpeed, 60000);  // 1 keystroke in 1 ms (a time of 0 counts 1)
  // Four slots of the 2000 ms a keystroke at 30, then 0 and 1000.
  EXPECT_EQ(done[0]->recentTimeMs, 4 * 2000 + 0);
  EXPECT_EQ(done[1]->recentTimeMs, 3 * 2000 + 0 + 1000);
  EXPECT_EQ(s.counters.attemptTimeMs, 1001);
}

TEST_F(LineTypingTest, JoinedLinesEndInATypedSpace) {
  struct Case {
    std::string text;
    bool join;
    std::string typed;
    std::string trace;
  };
  const std::string longest(course_data::LessonLines::kMaxLineLength, 'a');
  const Case cases[] = {
      {"ab", false, "ab", "MP|EDP|EDL"},
      {"ab", true, "ab ", "MP|EDP|EDP|EDL"},
      {"ab ", true, "ab ", "MP|EDP|EDP|EDL"},
      {"", true, "", "ML"},
      {"", false, "", "ML"},
      {longest, true, longest, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + (c.join ? " joined" : ""));
    attempt::AttemptState s = State();
    options.joinLines = c.join;
    LineTyping line(s, table, options);
    line.Start(c.text, 0);
    EXPECT_EQ(line.Text(), c.typed);
    if (c.trace.empty()) continue;
    std::vector<Key> keys;
    for (char ch : c.typed) keys.push_back({static_cast<uint8_t>(ch), 100});
    EXPECT_EQ(Type(s, c.text, 0, keys).trace, c.trace);
  }
}

TEST(LineEnd, Keys) {
  using attempt::LineEndKey;
  struct Case {
    uint8_t key;
    bool hybrid;
    LineEndKey does;
  };
  const Case cases[] = {
      {platform::key::kEnter, false, LineEndKey::kNextLine}, {platform::key::kEnter, true, LineEndKey::kNextLine}, {' ', false, LineEndKey::kIgnored},
      {' ', true, LineEndKey::kNextLine}, {'a', true, LineEndKey::kIgnored}, {kBs, false, LineEndKey::kIgnored},
      {kEsc, false, LineEndKey::kAbort},  {kEsc, true, LineEndKey::kAbort},  {kCtrlBs, false, LineEndKey::kQuit},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.key));
    EXPECT_EQ(attempt::AtLineEnd(c.key, c.hybrid), c.does);
  }
}

}  // namespace
