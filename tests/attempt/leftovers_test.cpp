// The leftovers file of an interrupted next-lesson attempt.
#include <gtest/gtest.h>

#include <string>

#include "attempt/leftovers.h"
#include "tests/support/temp_dir.h"

namespace {

using attempt::AttemptState;
using attempt::TypistSession;

class LeftoversTest : public TempDirTest {
 protected:
  // A file of the right shape with the given first four lines.
  static std::string File(const std::string& head, int hitsOfA = 0) {
    std::string text = head;
    // The groups are the hits, times and errors, a line for each, holding one number for every
    // code from 32 to 255. Only the hits of 'a' can differ from 0, which lets a test put a bad or
    // a telling value in one known place.
    for (int group = 0; group < 3; ++group) {
      for (int code = 32; code <= 255; ++code)
        text += std::to_string(group == 0 && code == 'a' ? hitsOfA : 0) + " ";
      text += "\r\n";
    }
    return text;
  }
  // Every value here differs from what a reset leaves (1 for the line, 0 for the rest), so a field
  // that the read did not touch shows up.
  AttemptState Garbage() {
    AttemptState s{typist};
    s.firstLine = 9;
    s.counters.attemptKeystrokes = 11;
    s.counters.attemptErrors = 12;
    s.counters.attemptTimeMs = 13;
    s.charStats['x'] = {1, 2, 3};
    return s;
  }
  TypistSession typist;
  // The line restarts at 1, not 0, since lines are counted from 1.
  static void ExpectZero(const AttemptState& s) {
    EXPECT_EQ(s.firstLine, 1);
    EXPECT_EQ(s.counters.attemptKeystrokes, 0);
    EXPECT_EQ(s.counters.attemptErrors, 0);
    EXPECT_EQ(s.counters.attemptTimeMs, 0);
    EXPECT_EQ(s.charStats['x'].hits, 0);
    EXPECT_EQ(s.charStats['x'].timeMs, 0);
    EXPECT_EQ(s.charStats['x'].errors, 0);
  }
};

TEST_F(LeftoversTest, WrittenAndReadBack) {
  AttemptState s{typist};
  s.typist.typistLetter = 'K';
  s.currentLine = 3;
  s.counters.attemptKeystrokes = 50;
  // The keystrokes of the unfinished line are taken off when writing, 50 - 7 = 43, because that
  // line is typed again from its start. The errors and the time are written whole.
  s.counters.lineKeystrokes = 7;
  s.counters.attemptErrors = 4;
  s.counters.attemptTimeMs = 12345;
  s.charStats[' '] = {5, 600, 1};
  s.charStats[255] = {2, 300, 2};
  s.charStats[31] = {9, 9, 9};  // below 32: not part of the file
  attempt::WriteLeftovers(s);

  const std::string text = ReadRaw("Pisar_K$.VX2");
  std::string zeros;
  // 224 codes less the space and 255, which have numbers of their own, leave 222 zeros between
  // them.
  for (int i = 0; i < 222; ++i) zeros += "0 ";
  EXPECT_EQ(text, "3\r\n43\r\n4\r\n12345\r\n5 " + zeros + "2 \r\n600 " + zeros + "300 \r\n1 " + zeros + "2 \r\n");
  EXPECT_EQ(Names("."), std::vector<std::string>{"Pisar_K$.VX2"});

  AttemptState r = Garbage();
  r.typist.typistLetter = 'K';
  attempt::ReadLeftovers(r);
  EXPECT_FALSE(r.leftoversDiscarded);
  EXPECT_EQ(r.firstLine, 3);
  EXPECT_EQ(r.counters.attemptKeystrokes, 43);
  EXPECT_EQ(r.counters.attemptErrors, 4);
  EXPECT_EQ(r.counters.attemptTimeMs, 12345);
  EXPECT_EQ(r.charStats[' '].timeMs, 600);
  EXPECT_EQ(r.charStats[255].errors, 2);
  // Garbage() put 1 here and the file holds 0, so the read replaces the old statistics instead of
  // adding to them.
  EXPECT_EQ(r.charStats['x'].hits, 0);
  EXPECT_TRUE(Exists("Pisar_K$.VX2")) << "kept until the lesson is typed to its end";
}

TEST_F(LeftoversTest, NoFileStartsFromZeroAndAnEmptyOneIsDeleted) {
  AttemptState s = Garbage();
  attempt::ReadLeftovers(s);
  ExpectZero(s);

  WriteRaw("PISAR_A$.VX2", "");  // any letter case
  AttemptState e = Garbage();
  // An empty file differs from both a missing and a damaged one: it is removed, the counters stay
  // as they were (11 from Garbage()), and nothing is reported as discarded.
  attempt::ReadLeftovers(e);
  EXPECT_FALSE(Exists("PISAR_A$.VX2"));
  EXPECT_EQ(e.counters.attemptKeystrokes, 11);  // as the caller zeroed them
  EXPECT_FALSE(e.leftoversDiscarded);
}

TEST_F(LeftoversTest, ADamagedFileIsNotUsedAndStaysForTheNextInterruption) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"short", "2\r\n10\r\n1\r\n5000\r\n"},
      {"not a number", File("2\r\n1O\r\n1\r\n5000\r\n")},
      {"negative", File("2\r\n-10\r\n1\r\n5000\r\n")},
      {"line 0", File("0\r\n10\r\n1\r\n5000\r\n")},
      // 256 is a finished attempt at a lesson of 255 lines.
      {"line beyond any lesson", File("257\r\n10\r\n1\r\n5000\r\n")},
      {"hits beyond 16 bits", File("2\r\n10\r\n1\r\n5000\r\n", 40000)},
      {"a number too many", File("2\r\n10\r\n1\r\n5000\r\n") + "7\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw("Pisar_A$.VX2", c.text);
    // Starting from garbage shows that a refused file leaves a clean zero state, with none of the
    // numbers read before the fault was met.
    AttemptState s = Garbage();
    attempt::ReadLeftovers(s);
    EXPECT_TRUE(s.leftoversDiscarded);
    ExpectZero(s);
    EXPECT_EQ(ReadRaw("Pisar_A$.VX2"), c.text);
  }
}

// The read gets no lesson to compare with, so 200 passes as a line some lesson could have.
TEST_F(LeftoversTest, ALineBeyondTheLessonIsTakenAsWritten) {
  WriteRaw("Pisar_A$.VX2", File("200\r\n10\r\n1\r\n5000\r\n", 3));
  AttemptState s{typist};
  attempt::ReadLeftovers(s);
  EXPECT_FALSE(s.leftoversDiscarded);
  EXPECT_EQ(s.firstLine, 200);
  EXPECT_EQ(s.charStats['a'].hits, 3);
}

}  // namespace
