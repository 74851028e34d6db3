// The measures of an attempt and the weak-spot lesson.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attempt/measures.h"
#include "tests/support/temp_dir.h"

namespace {

using attempt::AttemptState;
using attempt::TypistSession;

// The time is the sum over all hits, so a character's mean is timeMs / hits: 2700 ms in 9 hits is
// 300 ms.
struct CharTimes {
  uint8_t code;
  int16_t hits;
  int32_t timeMs;
};

TEST(ComputeMeasures, Cases) {
  struct Case {
    const char* name;
    int32_t keystrokes, errors, timeMs;
    std::vector<CharTimes> chars;
    double errorPct;
    // Keystrokes a minute, keystrokes * 60000 / timeMs, with halves going to the even number: 1 in
    // 24000 ms is 2.5 and gives 2, 3 in the same time is 7.5 and gives 8. 10 in 1 ms would be
    // 600000 and stops at the 16-bit limit.
    uint16_t speed;
    // The standard deviation of the characters' mean times divided by the mean of those means: 100
    // and 300 have mean 200 and deviation 100, so 0.5. Nine means of 1 ms and one of 1000 have
    // mean 100.9 and deviation 299.7, nearly 3, which is cut to 1.
    double variation;
    // How many characters entered the variation: those with at least 10 hits and a time above 0.
    // With one or none the variation is 0.
    int16_t variationChars;
  };
  const Case cases[] = {
      {"no keystrokes yet", 0, 0, 0, {}, 0, 0, 0, 0},
      {"errors per 100 keystrokes", 200, 3, 60000, {}, 1.5, 200, 0, 0},
      {"speed half down to even", 1, 0, 24000, {}, 0, 2, 0, 0},
      {"speed half up to even", 3, 0, 24000, {}, 0, 8, 0, 0},
      {"keys typed ahead saturate the speed", 10, 0, 1, {}, 0, 65535, 0, 0},
      {"fewer than 10 completions", 18, 0, 1000, {{'a', 9, 900}, {'b', 9, 2700}}, 0, 1080, 0, 0},
      {"equal means", 30, 0, 3000, {{'a', 10, 1000}, {'b', 20, 2000}}, 0, 600, 0, 2},
      {"means 100 and 300", 20, 0, 4000, {{'a', 10, 1000}, {'b', 10, 3000}}, 0, 300, 0.5, 2},
      {"a character without time is left out", 20, 0, 1000, {{'a', 10, 1000}, {'b', 10, 0}}, 0, 1200, 0, 1},
      {"capped at 1",
       100,
       0,
       10000,
       {{'a', 10, 10}, {'b', 10, 10}, {'c', 10, 10}, {'d', 10, 10}, {'e', 10, 10}, {'f', 10, 10},
        {'g', 10, 10}, {'h', 10, 10}, {'i', 10, 10}, {'j', 10, 10000}},
       0,
       600,
       1.0,
       10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypistSession typist;
    AttemptState s{typist};
    s.counters.attemptKeystrokes = c.keystrokes;
    s.counters.attemptErrors = c.errors;
    s.counters.attemptTimeMs = c.timeMs;
    for (const CharTimes& ch : c.chars) s.charStats[ch.code] = {ch.hits, ch.timeMs, 0};
    // A stale value, so the rows that expect 0 prove it is overwritten. Forcing is needed because
    // times such as 1000 are not divisible by 17 and would leave it standing.
    s.measures.variation = 0.77;  // from an earlier call
    s.forceVariation = true;
    attempt::ComputeMeasures(s);
    EXPECT_DOUBLE_EQ(s.measures.errorPct, c.errorPct);
    EXPECT_EQ(s.measures.speed, c.speed);
    EXPECT_DOUBLE_EQ(s.measures.variation, c.variation);
    EXPECT_EQ(s.measures.variationChars, c.variationChars);
  }
}

TEST(ComputeMeasures, TheVariationWaitsForATimeDivisibleBy17UnlessForced) {
  TypistSession typist;
  AttemptState s{typist};
  s.charStats['a'] = {10, 1000, 0};
  s.charStats['b'] = {10, 3000, 0};
  s.counters.attemptKeystrokes = 20;
  struct Step {
    int32_t timeMs;
    bool force;
    double variation;
  };
  s.measures.variation = 0.25;
  // 1000 is not a multiple of 17 and keeps the old 0.25; 1003 = 17 * 59 brings the new 0.5 from
  // the means 100 and 300. The speed follows at once in both: 1200000 / 1003 = 1196.4, so 1196.
  for (const Step& step : {Step{1000, false, 0.25}, Step{1003, false, 0.5}}) {
    s.measures.variation = 0.25;
    s.counters.attemptTimeMs = step.timeMs;
    s.forceVariation = step.force;
    attempt::ComputeMeasures(s);
    EXPECT_DOUBLE_EQ(s.measures.variation, step.variation) << step.timeMs;
    EXPECT_EQ(s.measures.speed, step.timeMs == 1000 ? 1200 : 1196);  // always current
  }
}

TEST(RecordWeakSpot, GroupsOfThreeFromTheWordPreferringTheLeft) {
  // Positions in "a bcd efgh": a1 b3 c4 d5 e7 f8 g9 h10.
  struct Case {
    std::vector<int> positions;
    std::vector<std::string> spots;
  };
  // The group ends at the given position where the word allows it and moves right only to stay
  // inside the word. Position 9 (g) gives efg, not fgh; position 7 (e) has nothing before it and
  // also gives efg.
  const Case cases[] = {
      {{4}, {"bcd"}},
      {{3}, {"bcd"}},
      {{5}, {"bcd"}},
      {{7}, {"efg"}},
      {{9}, {"efg"}},
      {{10}, {"fgh"}},
      {{1}, {}},  // a one-letter word
      {{4, 5, 8, 10}, {"bcd", "efg", "fgh"}},  // d repeats bcd
  };
  for (const Case& c : cases) {
    TypistSession typist;
    AttemptState s{typist};
    // All positions of a case go into one list, which keeps the order of recording and takes a
    // group only once.
    for (int p : c.positions) attempt::RecordWeakSpot(s, "a bcd efgh", p);
    EXPECT_EQ(s.weakSpots, c.spots) << c.positions.front();
  }
  TypistSession typist;
  AttemptState s{typist};
  attempt::RecordWeakSpot(s, "ab cd", 2);
  attempt::RecordWeakSpot(s, "ab cd", 5);
  EXPECT_TRUE(s.weakSpots.empty()) << "a two-letter word";
}

TEST(RecordWeakSpot, TheListHoldsAtMost255) {
  TypistSession typist;
  AttemptState s{typist};
  // Fills the list directly, past the check for repeats: the last two digits of 100 + i run from
  // x00 to x99 and start over, ending with 354, so x54.
  for (int i = 0; i < 255; ++i) s.weakSpots.push_back("x" + std::to_string(100 + i).substr(1));
  // abc is not in the list yet, so it is the full list that keeps it out and not the rule against
  // repeats.
  attempt::RecordWeakSpot(s, "abc", 2);
  EXPECT_EQ(s.weakSpots.size(), 255u);
  EXPECT_EQ(s.weakSpots.back(), "x54");
}

class WeakSpotLessonTest : public TempDirTest {};

TEST_F(WeakSpotLessonTest, OneLinePerPairAndAnOddLastGroupLeftOut) {
  struct Case {
    std::vector<std::string> spots;
    std::string file;  // "" : the earlier file stays
  };
  const std::string abcdef = [] {
    std::string line;
    // A pair with its spaces takes 8 characters, and 8 repeats make a line of 64.
    for (int i = 0; i < 8; ++i) line += "abc def ";
    return line;
  }();
  ASSERT_EQ(abcdef.size(), 64u);
  // One group alone makes no pair, so no line is produced and the earlier file is not even
  // emptied; with three, ghi has no partner and is dropped.
  const Case cases[] = {
      {{}, ""},
      {{"abc"}, ""},
      {{"abc", "def"}, abcdef + "\r\n"},
      {{"abc", "def", "ghi"}, abcdef + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spots.size());
    MakeDir("TRIDA");
    // Put back for every case, since a case before may have replaced it.
    WriteRaw("TRIDA/Pisar_Cs.VX2", "earlier\r\n");
    TypistSession typist;
    AttemptState s{typist};
    // Backslashes and lower case on purpose: the path must still lead to the directory TRIDA made
    // above.
    s.typist.dataDir = ".\\trida\\";
    s.typist.typistLetter = 'C';
    s.weakSpots = c.spots;
    attempt::WriteWeakSpotLesson(s);
    EXPECT_EQ(ReadRaw("TRIDA/Pisar_Cs.VX2"), c.file.empty() ? "earlier\r\n" : c.file);
    EXPECT_EQ(Names("TRIDA"), std::vector<std::string>{"Pisar_Cs.VX2"});  // no temporary file left
    // The second call must replace the file, not append to it, and must find the list of groups
    // unchanged by the first.
    attempt::WriteWeakSpotLesson(s);  // twice gives the same file
    EXPECT_EQ(ReadRaw("TRIDA/Pisar_Cs.VX2"), c.file.empty() ? "earlier\r\n" : c.file);
  }
}

}  // namespace
