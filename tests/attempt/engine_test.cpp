// The typing engine on the headless back end: lines typed with scripted
// keys at virtual times, checked in the counters, the statistics, the
// screen and the files an interruption leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attempt/leftovers.h"
#include "attempt/measures.h"
#include "attempt/typing_engine.h"
#include "tests/attempt/attempt_fixture.h"

namespace {

using attempt::DGR;
using attempt::LRD;
using attempt::WHT;

// Tests script the keys before the engine runs, let it go to its end or to an exception, then read
// what the state, the screen and the files hold. Simple tests use the fixture's own platform and
// state through Lesson and Run; table tests build a new platform and AttemptState per row, so
// counters cannot carry over. The lesson lines and the configuration stay shared between the rows,
// so a row must set whatever it depends on. A script that runs dry throws ScriptExhausted, which
// some tests use to stop the engine at a prompt and look at the screen there.
class EngineTest : public AttemptFixture {};

// Presses each key gapMs after the previous one was read.
void Keys(platform::HeadlessPlatform& p, std::initializer_list<std::pair<uint8_t, int64_t>> keys) {
  for (const auto& [code, gap] : keys) p.Press(code, gap);
}

// Returns the pieces that end in CR LF. A tail without one is dropped: "1\r\n2" gives just "1", so
// a count of saved lines also proves that the last was finished. Two line ends in a row give an
// empty string, which keeps the later indexes right.
std::vector<std::string> CrLfLines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

TEST_F(EngineTest, ACorrectLineCountsTableKeystrokesAndTimes) {
  Lesson({"ab cA"});
  Keys(p, {{'a', 200}, {'b', 300}, {' ', 250}, {'c', 400}, {'A', 500}, {13, 100}});
  Run();
  const auto& c = s.counters;
  EXPECT_FALSE(c.attemptAborted);
  EXPECT_EQ(c.attemptKeystrokes, 6);  // the capital takes Shift too
  EXPECT_EQ(c.typedKeystrokes, 6);
  EXPECT_EQ(c.attemptErrors, 0);
  // 200 + 300 + 250 + 400 + 500 = 1650: the 100 ms before Enter belong to no character and stay
  // out of the attempt time.
  EXPECT_EQ(c.attemptTimeMs, 1650);
  EXPECT_EQ(s.charStats['a'].hits, 1);
  EXPECT_EQ(s.charStats['a'].timeMs, 200);
  EXPECT_EQ(s.charStats['A'].timeMs, 250);  // per keystroke
  EXPECT_EQ(s.charStats[' '].timeMs, 250);
  EXPECT_TRUE(s.weakSpots.empty());
  EXPECT_EQ(p.TextAt(6, 5, 5), "ab cA");
  EXPECT_EQ(Fg(6, 5), WHT);
  EXPECT_EQ(p.TextAt(55, 21, 5), "    0");
  EXPECT_EQ(p.TextAt(32, 21, 11), "VLASTNI.TXT");
  EXPECT_EQ(s.lesson.lessonTitle, "VLASTNI.TXT");
  EXPECT_EQ(s.measures.speed, 218);  // 6 x 60000 / 1650 = 218.18
  EXPECT_EQ(p.KeysLeft(), 0u);
}

TEST_F(EngineTest, WrongKeysAtOnePositionCountOneErrorAndTheCorrectionTime) {
  Lesson({"abc d"});
  // The first Backspace takes back x, the second y; q arrives between y and its Backspace. These
  // keys all fall on position 2, so their gaps add up to 5 x 100 + 5000 = 5500 ms for b.
  Keys(p, {{'a', 100}, {'x', 100}, {8, 100}, {'y', 100}, {'q', 100}, {8, 100}, {'b', 5000},
           {'c', 100}, {' ', 100}, {'d', 100}, {13, 100}});
  Run();
  EXPECT_EQ(s.counters.attemptErrors, 1);
  EXPECT_EQ(s.charStats['b'].errors, 1);
  EXPECT_EQ(s.charStats['b'].hits, 1);
  EXPECT_EQ(s.charStats['b'].timeMs, 5000);  // 5500 ms, capped for the character
  // Every wrong key typed at the position counts against 'b'; 'q' came
  // while a Backspace was awaited and was never typed there.
  EXPECT_EQ(s.confusions.Of('b'), (std::vector<course_data::Confusion>{{'x', 1}, {'y', 1}}));
  EXPECT_TRUE(s.confusions.Of('a').empty());
  // The attempt takes b's full 5500 ms, although the character's own statistic stops at 5000. The
  // 300 are c, the space and d; Enter again adds nothing.
  EXPECT_EQ(s.counters.attemptTimeMs, 100 + 5500 + 300);
  EXPECT_EQ(s.counters.attemptKeystrokes, 5);
  // The corrected character is light red however slow it came.
  EXPECT_EQ(p.TextAt(7, 5, 1), "b");
  EXPECT_EQ(Fg(7, 5), LRD);
  // The spot is three characters long. b has one character to its left, so c on its right fills it
  // up.
  EXPECT_EQ(s.weakSpots, std::vector<std::string>{"abc"});
  EXPECT_EQ(p.TextAt(73, 19, 3), " 9 ");
  EXPECT_EQ(p.KeysLeft(), 0u);
}

TEST_F(EngineTest, ASlowCharacterTurnsDarkGreyAndIsAWeakSpotUnlessFirstOrSpace) {
  // minSpeed 30: a keystroke slower than 2000 ms is too slow.
  Lesson({"abcd e"});
  // The three slow keys are chosen one for each rule: a opens the line, c stands inside a word and
  // the space is exempt. Only c may therefore reach the weak spots.
  Keys(p, {{'a', 2500}, {'b', 100}, {'c', 2500}, {'d', 100}, {' ', 2500}, {'e', 100}, {13, 100}});
  Run();
  EXPECT_EQ(Fg(6, 5), DGR);  // first character: grey, but no weak spot
  EXPECT_EQ(Fg(7, 5), WHT);
  EXPECT_EQ(Fg(8, 5), DGR);
  // A slow space has no glyph that could show a colour, so a mark stands in its cell and carries
  // the grey.
  EXPECT_EQ(p.screen.ReadCell(10, 5).ch, attempt::kSpaceMark);
  EXPECT_EQ(Fg(10, 5), DGR);
  EXPECT_EQ(s.weakSpots, std::vector<std::string>{"abc"});  // the left context first
}

TEST_F(EngineTest, KeysTypedAheadServeTheNextPositionsButNotAcrossAnEnter) {
  Lesson({"abc", "de"});
  // b, c, then Enter and d come at once; the prompt drops the last two.
  Keys(p, {{'a', 100}, {'b', 0}, {'c', 0}, {13, 0}, {'d', 0}, {13, 100}, {'d', 100}, {'e', 100},
           {13, 100}});
  Run();
  EXPECT_EQ(s.counters.attemptErrors, 0);
  EXPECT_EQ(s.counters.attemptKeystrokes, 5);
  // a takes 100 ms, b and c come with no gap, then d and e take 100 each. The wait for the second
  // Enter is not counted, and the dropped d leaves neither time nor an error.
  EXPECT_EQ(s.counters.attemptTimeMs, 300);
  EXPECT_EQ(p.KeysLeft(), 0u);
}

TEST_F(EngineTest, LineEndModes) {
  struct Case {
    const char* name;
    bool join, hybrid;
    // The list refers to its elements without owning them. They live as long as the cases array
    // because brace initialisation of the aggregate extends their life; a Case copied out to live
    // longer would be left with a dangling list.
    std::initializer_list<std::string_view> text;
    std::string keys;
    int keystrokes;
  };
  // Keys that end a line count only when lines are joined: "ab" and "cd" give 4 with Enter or the
  // hybrid space, but 2 + 1 + 2 + 1 = 6 when joined, the last line included. In the final row the
  // text brings its own space, so 3 + 2 + 1 = 6.
  const Case cases[] = {
      {"Enter, a space is ignored", false, false, {"ab", "cd"}, "ab \rcd\r", 4},
      {"Enter or space", false, true, {"ab", "cd"}, "ab cd\r", 4},
      {"joined: a typed space, no Enter", true, false, {"ab", "cd"}, "ab cd ", 6},
      {"empty line asks for Enter", false, false, {"ab", "", "cd"}, "ab\r\rcd\r", 4},
      {"empty line asks for Enter or space", false, true, {"ab", "", "cd"}, "ab  cd ", 4},
      {"joined: an empty line asks nothing", true, false, {"ab", "", "cd"}, "ab cd ", 6},
      {"joined: a line ending in a space gets none", true, false, {"ab ", "cd"}, "ab cd ", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SessionPlatform q;
    attempt::AttemptState st{typist};
    // The second value is minSpeed, here 30, so a keystroke turns slow beyond 60000 / 30 = 2000
    // ms.
    st.limits = {5.0, 30, 0.5};
    st.lessonKind = 'T';
    configuration.joinLines = c.join;
    configuration.hybridLineEnd = c.hybrid;
    int n = 0;
    for (std::string_view line : c.text) lines.SetLine(++n, line);
    // The lines object keeps text from earlier rows: the last case has two lines while a third is
    // still set from the case before. lastLine is what stops the engine from typing it.
    st.lesson.lastLine = static_cast<uint8_t>(n);
    attempt::AttemptEnv e{q, colours, keyboard, lines, library, "\\", configuration, progress};
    q.Type(c.keys);
    attempt::DrawTypingScreen(q);
    attempt::TypeLesson(st, e);
    EXPECT_EQ(st.counters.attemptKeystrokes, c.keystrokes);
    EXPECT_EQ(st.counters.attemptErrors, 0);
    // An empty script proves that the mode asked for exactly these keys. One prompt too many would
    // throw ScriptExhausted, one too few would leave a key here.
    EXPECT_EQ(q.KeysLeft(), 0u);
  }
}

TEST_F(EngineTest, ThePlainLineEndShowsEnterAfterTheText) {
  Lesson({"ab"});
  // No Enter follows, so the engine stops at the prompt with the line still in row 3; tests that
  // finish the line find it in row 5.
  p.Type("ab");
  EXPECT_THROW(Run(), platform::ScriptExhausted);
  EXPECT_EQ(p.TextAt(6, 3, 6), "ab ◄─┘");
  EXPECT_EQ(p.TextAt(73, 23, 3), " 13");
}

TEST_F(EngineTest, LongPausesAddAtMostTheirCaps) {
  struct Case {
    int64_t pauseMs;
    int32_t charTimeMs, attemptTimeMs;
    int colour;  // of the slow b: grey only when the attempt time grew
  };
  // The character is held at 5000 ms throughout. The attempt takes a pause whole up to and
  // including 1200000 ms; one millisecond more and the pause adds nothing at all, rather than
  // being cut to the limit. What remains is the 100 ms of a.
  const Case cases[] = {
      {600000, 5000, 100 + 600000, DGR},
      {1200000, 5000, 100 + 1200000, DGR},
      {1200001, 5000, 100, WHT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pauseMs);
    SessionPlatform q;
    attempt::AttemptState st{typist};
    st.limits = {5.0, 30, 0.5};
    st.lessonKind = 'T';
    lines.SetLine(1, "ab");
    st.lesson.lastLine = 1;
    attempt::AttemptEnv e{q, colours, keyboard, lines, library, "\\", configuration, progress};
    q.Press('a', 100).Press('b', c.pauseMs).Press(13);
    attempt::DrawTypingScreen(q);
    attempt::TypeLesson(st, e);
    EXPECT_EQ(st.charStats['b'].timeMs, c.charTimeMs);
    EXPECT_EQ(st.counters.attemptTimeMs, c.attemptTimeMs);
    EXPECT_EQ(q.AttrAt(7, 5) & 0x0F, c.colour);
  }
}

TEST_F(EngineTest, ATimeAcrossMidnightAddsFiveSecondsToTheCharacterAndNothingToTheAttempt) {
  // a is read at 23:59:59.950 and b at 00:00:00.150 the next day, so subtracting the times of day
  // would give a large negative number.
  SessionPlatform q({23, 59, 59, 900});
  lines.SetLine(1, "ab");
  s.lesson.lastLine = 1;
  attempt::AttemptEnv e{q, colours, keyboard, lines, library, "\\", configuration, progress};
  q.Press('a', 50).Press('b', 200).Press(13);
  attempt::TypeLesson(s, e);
  EXPECT_EQ(s.charStats['b'].timeMs, 5000);
  EXPECT_EQ(s.counters.attemptTimeMs, 50);
}

TEST_F(EngineTest, ACharacterWithoutKeystrokesCountsAsOne) {
  Lesson({"a\tb"});
  Keys(p, {{'a', 100}, {'\t', 300}, {'b', 100}, {13, 100}});
  Run();
  EXPECT_EQ(s.counters.attemptKeystrokes, 3);
  // With the tab taken as one keystroke, its time per keystroke is 300 / 1.
  EXPECT_EQ(s.charStats['\t'].timeMs, 300);
}

// A leftovers file may bring counters at the top of their range: typing
// on must hold them there, never wrap them into negative figures.
TEST_F(EngineTest, CountersRestoredAtTheirTopDoNotWrap) {
  Lesson({"ab"});
  s.counters.attemptKeystrokes = INT32_MAX;
  s.counters.attemptErrors = INT32_MAX;
  Keys(p, {{'a', 100}, {'x', 100}, {8, 100}, {'b', 100}, {13, 100}});
  Run();
  EXPECT_EQ(s.counters.attemptKeystrokes, INT32_MAX);
  EXPECT_EQ(s.counters.attemptErrors, INT32_MAX);
  // This counter was not preset, so it shows that a and b were still counted while the other two
  // stood at their limit.
  EXPECT_EQ(s.counters.typedKeystrokes, 2);
  EXPECT_EQ(s.charStats['b'].errors, 1);
}

TEST_F(EngineTest, PaceGauge) {
  struct Case {
    int32_t timeLimitS, textKeystrokes;
    const char* shown;
    int colour;
  };
  // minSpeed 100: never below Round(103); the line takes 0.2 s.
  const Case cases[] = {
      {1000, 2, "103", DGR},       // nothing left to type
      {1000, 3000, "185", DGR},    // 2998 x 61.8 / 999.8 = 185.3
      {100, 100000, "999", DGR},   // over 999
      {0, 2, " ♀ ", attempt::BLK}, // the time allowed is used up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeLimitS);
    SessionPlatform q;
    attempt::AttemptState st{typist};
    st.limits = {5.0, 100, 0.5};
    st.lessonKind = 'T';
    st.timeLimitS = c.timeLimitS;
    st.counters.textKeystrokes = c.textKeystrokes;
    lines.SetLine(1, "ab");
    st.lesson.lastLine = 1;
    attempt::AttemptEnv e{q, colours, keyboard, lines, library, "\\", configuration, progress};
    // Enter is left out on purpose: the exception then freezes the gauge as it stood after the
    // second key.
    q.Press('a', 100).Press('b', 100);
    attempt::DrawTypingScreen(q);
    EXPECT_THROW(attempt::TypeLesson(st, e), platform::ScriptExhausted);  // at the line end
    EXPECT_EQ(q.TextAt(73, 17, 3), c.shown);
    EXPECT_EQ(q.AttrAt(73, 17) & 0x0F, c.colour);
  }
}

TEST_F(EngineTest, TheMetronomeTicksOncePerPeriodWithoutSpinning) {
  // minSpeed 60: a period of Round(60000 / 61.8) = 971 ms, on from 16 to
  // 74 ms into it.
  s.limits.minSpeed = 60;
  configuration.soundOn = true;
  Lesson({"a"});
  p.Press('a', 10000).Press(13);
  // Read before Run, which moves the virtual clock. Sound events are stamped relative to this
  // start, while the beat follows the time of day, so the phase check needs their sum.
  const int32_t start = p.Time().TotalMs();
  Run();
  std::vector<platform::SoundEvent> ticks;
  for (const auto& e : p.sounds) ticks.push_back(e);
  // Stops the test before the pairs are walked; events come in twos, a tone and then a 0 Hz event
  // that ends it.
  ASSERT_GE(ticks.size(), 20u);
  for (size_t i = 0; i + 1 < ticks.size(); i += 2) {
    SCOPED_TRACE(i);
    EXPECT_EQ(ticks[i].hz, 75);
    EXPECT_EQ((start + ticks[i].atMs) % 971, 16);
    EXPECT_EQ(ticks[i + 1].hz, 0);
    // The tone still sounds at 74 ms and ends at 75, so it lasts 75 - 16 = 59.
    EXPECT_EQ(ticks[i + 1].atMs - ticks[i].atMs, 59);
  }
  // Ten seconds hold 10 or 11 beats of 971 ms depending on the phase at the start, so another
  // start time in the fixture could change this figure.
  EXPECT_EQ(ticks.size(), 2u * 10);  // ten periods in ten seconds (1 + 9.71)
  EXPECT_LE(p.waits, 2 * 11 + 2);    // one wait per edge
}

TEST_F(EngineTest, TheMetronomeIsSilentWithoutSoundOrAbove200) {
  // The limit itself is already silent: the second pair has sound on and minSpeed exactly 200.
  for (const auto& [sound, minSpeed] : {std::pair{false, 60}, std::pair{true, 200}}) {
    SessionPlatform q;
    attempt::AttemptState st{typist};
    st.limits = {5.0, static_cast<int16_t>(minSpeed), 0.5};
    configuration.soundOn = sound;
    st.lessonKind = 'T';
    lines.SetLine(1, "a");
    st.lesson.lastLine = 1;
    attempt::AttemptEnv e{q, colours, keyboard, lines, library, "\\", configuration, progress};
    q.Press('a', 10000).Press(13);
    attempt::TypeLesson(st, e);
    EXPECT_TRUE(q.sounds.empty());
    EXPECT_LE(q.waits, 1);  // one blocking wait for the key
  }
}

// Interruptions of a next-lesson attempt ('D'), and of a chosen lesson.
TEST_F(EngineTest, EscAndCtrlBackspaceLeaveWhatEachLeaves) {
  struct Case {
    const char* name;
    char kind;
    std::vector<uint8_t> keys;
    // exits means that TypeLesson leaves by ProgramExit, aborted that it returns with the flag
    // set. Esc does the second and Ctrl+Backspace the first, so no row has both.
    bool exits, aborted;
    bool leftovers;
    const char* resumeLine;
    const char* keystrokesBefore;
    bool weakSpotFile;
  };
  // Line 1 "abc defg" with c and f slow (two weak spots), line 2 "hi".
  const std::vector<uint8_t> line1 = {'a', 'b', 'c', ' ', 'd', 'e', 'f', 'g'};
  auto with = [&](std::vector<uint8_t> tail) {
    std::vector<uint8_t> k = line1;
    k.insert(k.end(), tail.begin(), tail.end());
    return k;
  };
  const Case cases[] = {
      {"Esc in a line", 'D', with({13, 'h', 27}), false, true, false, nullptr, nullptr, false},
      {"Esc at the line end", 'D', with({27}), false, true, false, nullptr, nullptr, false},
      {"Esc awaiting Backspace", 'D', with({13, 'x', 27}), false, true, false, nullptr, nullptr, false},
      {"Ctrl+Backspace first key", 'D', with({13, 'h', 127, ' ', ' '}), true, false, true, "2", "8", false},
      {"Ctrl+Backspace at the line end", 'D', with({127}), true, false, true, "1", "0", true},
      {"Ctrl+Backspace in a correction", 'D', with({13, 'h', 'x', 127}), true, false, true, "2", "8", false},
      {"Ctrl+Backspace, chosen lesson", 'O', with({13, 'h', 127, ' ', ' '}), true, false, false, nullptr,
       nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Files from the previous row would otherwise pass for this row's result. Removing a missing
    // file is not an error.
    std::filesystem::remove("Pisar_A$.VX2");
    std::filesystem::remove("Pisar_As.VX2");
    SessionPlatform q;
    attempt::AttemptState st{typist};
    st.limits = {5.0, 30, 0.5};
    st.lessonKind = c.kind;
    st.lesson.lessonNo = 3;
    lines.SetLine(1, "abc defg");
    lines.SetLine(2, "hi");
    st.lesson.lastLine = 2;
    attempt::AttemptEnv e{q, colours, keyboard, lines, library, "\\", configuration, progress};
    // Slowness goes by key value, not position, so a c or f added to a tail would be slow too and
    // add a weak spot.
    for (uint8_t k : c.keys) q.Press(k, k == 'c' || k == 'f' ? 2500 : 100);
    attempt::DrawTypingScreen(q);
    bool exited = false;
    try {
      attempt::TypeLesson(st, e);
    } catch (const platform::ProgramExit& x) {
      exited = true;
      EXPECT_EQ(x.exitCode, 0);
    }
    EXPECT_EQ(exited, c.exits);
    EXPECT_EQ(st.counters.attemptAborted, c.aborted);
    EXPECT_EQ(Exists("Pisar_A$.VX2"), c.leftovers);
    if (c.leftovers) {
      const std::vector<std::string> saved = CrLfLines(ReadRaw("Pisar_A$.VX2"));
      ASSERT_EQ(saved.size(), 7u);
      EXPECT_EQ(saved[0], c.resumeLine);
      EXPECT_EQ(saved[1], c.keystrokesBefore);
    }
    EXPECT_EQ(Exists("Pisar_As.VX2"), c.weakSpotFile);
    // The state began without this title, so TypeLesson has set it even when it leaves by an
    // exception.
    EXPECT_EQ(st.lesson.lessonTitle, "Titul 6");
  }
}

TEST_F(EngineTest, TheFirstKeyCtrlBackspaceEndsWithItsOwnMessage) {
  s.lessonKind = 'O';
  Lesson({"ab"});
  p.Press(127);
  EXPECT_THROW(Run(), platform::ScriptExhausted);  // the exit screen awaits a key
  EXPECT_NE(p.ScreenText().find("(Interrupted by user)"), std::string::npos);
}

TEST_F(EngineTest, TheEndOfTheSessionWhileTypingLeavesTheLeftovers) {
  s.lessonKind = 'D';
  Lesson({"ab", "cd"});
  p.Type("ab\rc");
  // Running out of keys now counts as the end of the session instead of throwing ScriptExhausted.
  // The exit code of 129 tells this from the 0 of Ctrl+Backspace.
  p.hangUpAtEnd = true;
  try {
    Run();
    ADD_FAILURE() << "no exit";
  } catch (const platform::ProgramExit& e) {
    EXPECT_EQ(e.exitCode, 129);
  }
  const std::vector<std::string> saved = CrLfLines(ReadRaw("Pisar_A$.VX2"));
  ASSERT_EQ(saved.size(), 7u);
  EXPECT_EQ(saved[0], "2");
  EXPECT_EQ(saved[1], "2");
  EXPECT_EQ(saved[3], "300");
}

// The leftovers go only once the driver has the result in the record.
TEST_F(EngineTest, ANextLessonTypedToItsEndLeavesItsLeftoversToTheDriver) {
  s.lessonKind = 'D';
  WriteRaw("Pisar_A$.VX2", "1\r\n");
  Lesson({"ab"});
  p.Type("ab\r");
  Run();
  EXPECT_EQ(ReadRaw("Pisar_A$.VX2"), "1\r\n");
}

TEST_F(EngineTest, AResumeBeyondTheLastLineTypesNothing) {
  s.lessonKind = 'D';
  WriteRaw("Pisar_A$.VX2", "5\r\n");
  Lesson({"ab"});
  s.firstLine = 5;
  // The script is empty, so a single request for a key would throw and fail the test.
  Run();  // asks for no key
  EXPECT_TRUE(Exists("Pisar_A$.VX2"));
  EXPECT_EQ(s.counters.attemptKeystrokes, 0);
}

}  // namespace
