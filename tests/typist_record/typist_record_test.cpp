// The typist record: its lines, the derived values and every change the
// programs make to it, checked byte for byte.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "course_data/typist_record.h"
#include "platform/dos_errors.h"
#include "rules/pass_rule.h"
#include "tests/support/attempt_measures.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace course_data;

const std::string kHeader = CrLf({"Petr", "pw", " 5.  3. 97"});
// This block is what a pass with kGood writes after two failures: three marks, then errors, speed
// and variation. Several tests rely on that match, so the numbers here and in kGood must change
// together.
const std::string kBlock1 = CrLf({"#III", "%0.85", ">163", "=0.38"});
const std::string kBlock2 = CrLf({"#I", "%1.10", ">90", "=0.52"});

const AttemptMeasures kGood = Measures(0.85, 163, 0.38);
// Fails the limits used with it below (1.2, 60, 0.9) on all three measures: 5.0 is over 1.2, 20 is
// under 60 and 0.95 is over 0.9.
const AttemptMeasures kBad = Measures(5.0, 20, 0.95);

// The name is padded or cut to nine columns and the lesson follows directly. "Petr" gets five
// blanks before 12, while "Bartolomej X" loses "j X" and runs into its number. A lesson already on
// the line is dropped with the rest past column nine, so 140 replaces 3 instead of joining it.
TEST(NameLine, RecommendationTakesNineColumnsThenTheLesson) {
  EXPECT_EQ(NameLineWithLesson("Petr", 12), "Petr     12");
  EXPECT_EQ(NameLineWithLesson("Eva", 7), "Eva      7");
  EXPECT_EQ(NameLineWithLesson("Bartolomej X", 12), "Bartolome12");
  EXPECT_EQ(NameLineWithLesson("Petr     3", 140), "Petr     140");
  EXPECT_EQ(TypistNameOf("Bartolomej X"), "Bartolome");
}

// At most five digits are read, so "123456" gives 12345. Text there that is no number gives 0,
// which also stands for no recommendation: the tenth letter of "Bartolomej" falls into these
// columns and must not count as a lesson.
TEST(NameLine, RecommendedLessonReadsColumnsTenToFourteen) {
  const struct {
    const char* line;
    int lesson;
  } cases[] = {{"Petr", 0},           {"Petr     ", 0},  {"Petr     12", 12},
               {"Petr     5", 5},      {"Petr     x1", 0}, {"Bartolomej", 0},
               {"Petr     123456", 12345}, {"Petr     00012", 12}};
  for (const auto& c : cases) EXPECT_EQ(RecommendedLessonOf(c.line), c.lesson) << c.line;
}

// Day, month and year are each two columns wide and padded with a blank, the year being taken
// modulo 100, so 2005 becomes " 5". Reading back gives 97, not 1997.
TEST(StartLine, BlanksNotZerosAndColumnsReadBack) {
  EXPECT_EQ(StartLine(5, 3, 1997), " 5.  3. 97");
  EXPECT_EQ(StartLine(31, 12, 2005), "31. 12.  5");
  const StartDate d = ParseStartLine(" 5.  3. 97");
  EXPECT_EQ(d.day, 5);
  EXPECT_EQ(d.month, 3);
  EXPECT_EQ(d.year, 97);
  // Each field is read from its own columns and falls to 0 by itself: "x5" and "ab" are no
  // numbers, yet the year after them is still read as 9.
  const StartDate bad = ParseStartLine("x5. ab. 9");
  EXPECT_EQ(bad.day, 0);
  EXPECT_EQ(bad.month, 0);
  EXPECT_EQ(bad.year, 9);
  EXPECT_EQ(ParseStartLine("").day, 0);
  EXPECT_TRUE(IsBonusLine("ADV 1234"));
  EXPECT_EQ(BonusPoints("ADV 12345"), 12345);
  EXPECT_EQ(BonusPoints("ADV xyz"), 0);
  EXPECT_FALSE(IsBonusLine(" 5.  3. 97"));
}

// Every code is checked: no character the entry lets through may become a
// line end or the end mark in the file.
TEST(Password, NoStorableCharacterBreaksTheRecordLines) {
  std::set<int> refused;
  for (int c = 0; c < 256; ++c) {
    const std::string stored = ScramblePassword(std::string(1, static_cast<char>(c)));
    // Scrambling must keep the length, and the next line reads the first byte, so the test stops
    // here if nothing came back.
    ASSERT_EQ(stored.size(), 1u);
    const auto s = static_cast<uint8_t>(stored[0]);
    const bool breaks = s == '\r' || s == '\n' || s == 26;
    EXPECT_EQ(IsStorablePasswordChar(static_cast<uint8_t>(c)), !breaks) << c;
    if (breaks) refused.insert(c);
  }
  // Only box-drawing characters that no keyboard layout types are refused.
  EXPECT_EQ(refused, (std::set<int>{0xB0, 0xB3, 0xC0}));
}

// CR, LF and the pair CR LF each end one line, so "a\r\r\nb" holds an empty line between a and b.
// Byte 26 ends the text and whatever follows it is dropped. The literal with that byte is split in
// two because a hex escape would otherwise take the following c as a further digit.
TEST(RecordText, LinesAsAPascalReaderSeesThem) {
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
    bool ended;
  } cases[] = {
      {"empty", "", {""}, false},
      {"ended", "a\r\nb\r\n", {"a", "b"}, true},
      {"open last line", "a\r\n#II", {"a", "#II"}, false},
      {"lone CR and LF", "a\rb\nc", {"a", "b", "c"}, false},
      {"CR CR LF", "a\r\r\nb", {"a", "", "b"}, false},
      {"end mark", "a\r\nb\x1a" "c\r\n", {"a", "b"}, false},
      {"empty last line", "a\r\n\r\n", {"a", ""}, true},
  };
  for (const auto& c : cases) {
    const RecordText t = ParseRecordText(c.bytes);
    EXPECT_EQ(t.lines, c.lines) << c.name;
    EXPECT_EQ(t.lastLineEnded, c.ended) << c.name;
  }
  // The open last line must come back without a line end, or the next attempt would no longer find
  // the line as it was left.
  EXPECT_EQ(RecordBytes(ParseRecordText(kHeader + kBlock1 + "#II")), kHeader + kBlock1 + "#II");
}

// Passed lessons follow from the line count: 3 + 4 * 2 + 1 = 12 lines mean two lessons passed and
// a third one open. The lesson count caps the result, so three blocks in a course of two lessons
// give 2. Right after a pass the attempts are still those of the lesson just passed. A line is
// counted to 255 characters, '#' included, hence 254 marks out of 300.
TEST(RecordText, LessonsPassedAndAttemptsSoFar) {
  const std::string long300 = "#" + std::string(300, 'I');
  const struct {
    const char* name;
    std::string bytes;
    int lessonCount;
    int passed;
    int attempts;
  } cases[] = {
      {"new record", kHeader, 50, 0, 0},
      {"header without last line end", "Petr\r\npw\r\n 5.  3. 97", 50, 0, 0},
      {"first attempt open", kHeader + "#I", 50, 0, 1},
      {"3 + 4k lines", kHeader + kBlock1 + kBlock2, 50, 2, 1},
      {"3 + 4k + 1 lines", kHeader + kBlock1 + kBlock2 + "#IIII", 50, 2, 4},
      {"last line not ended", kHeader + kBlock1 + "#I\r\n%0\r\n>1\r\n=0", 50, 2, 1},
      {"more blocks than lessons", kHeader + kBlock1 + kBlock2 + kBlock1, 2, 2, 3},
      {"attempt line longer than a reader's line", kHeader + long300, 50, 0, 254},
      {"only a name", "Petr", 50, 0, 0},
  };
  for (const auto& c : cases) {
    const RecordText t = ParseRecordText(c.bytes);
    EXPECT_EQ(LessonsPassed(t, c.lessonCount), c.passed) << c.name;
    EXPECT_EQ(AttemptsAtCurrentLesson(t), c.attempts) << c.name;
  }
}

// A failure adds one mark and leaves the line open; the measures are written at a pass alone,
// although kGood is handed in for each case. The caller's verdict decides, not the numbers. After
// "#II" a pass makes the third mark, ends the line and adds three more, which is exactly kBlock1.
// Missing header lines are filled with empty ones first, so that the marks never land in the
// header.
TEST(RecordWithResult, AttemptMarksAndResultBlocks) {
  const struct {
    const char* name;
    std::string before;
    bool passed;
    std::string after;
  } cases[] = {
      {"first failed attempt", kHeader, false, kHeader + "#I"},
      {"second failed attempt", kHeader + "#I", false, kHeader + "#II"},
      {"pass after two failures", kHeader + "#II", true, kHeader + kBlock1},
      {"pass at the first attempt", kHeader + kBlock2, true,
       kHeader + kBlock2 + CrLf({"#I", "%0.85", ">163", "=0.38"})},
      {"failure after a closed line", kHeader + kBlock1, false, kHeader + kBlock1 + "#I"},
      {"failure after a closed line without line end", kHeader + "#III\r\n%0.85\r\n>163\r\n=0.38", false,
       kHeader + kBlock1 + "#I"},
      {"pass after a closed line without line end", kHeader + "#III\r\n%0.85\r\n>163\r\n=0.38", true,
       kHeader + kBlock1 + CrLf({"#I", "%0.85", ">163", "=0.38"})},
      {"header without line end", "Petr\r\npw\r\n 5.  3. 97", false, kHeader + "#I"},
      // A hand-edited attempt line that was ended keeps counting on that line.
      {"ended attempt line", kHeader + "#II\r\n", false, kHeader + "#III"},
      {"header cut short", "Petr\r\npw\r\n", false, "Petr\r\npw\r\n\r\n#I"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RecordWithResult(c.before, kGood, c.passed), c.after) << c.name;
}

TEST(RecordWithResult, NumbersWithoutLeadingBlanks) {
  EXPECT_EQ(RecordWithResult(kHeader, Measures(12.5, 1234, 0.0), true),
            kHeader + CrLf({"#I", "%12.50", ">1234", "=0.00"}));
}

// The last line gets a line end if it completes a block of four, but an attempt line stays open.
// Lines over 255 characters are kept whole, and a record with too few header lines is filled up to
// three.
TEST(RecordWithPassword, OnlyThePasswordLineChanges) {
  const std::string marks(25, 'I');
  const std::string longName(300, 'N');
  const struct {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"header only", kHeader, CrLf({"Petr", "xy", " 5.  3. 97"})},
      {"open line of many attempts stays open", kHeader + kBlock1 + "#" + marks,
       CrLf({"Petr", "xy", " 5.  3. 97"}) + kBlock1 + "#" + marks},
      {"closed last line gets its line end", kHeader + "#I\r\n%0\r\n>1\r\n=0",
       CrLf({"Petr", "xy", " 5.  3. 97"}) + CrLf({"#I", "%0", ">1", "=0"})},
      {"long lines whole", longName + "\r\npw\r\n 5.  3. 97 and more\r\n#I",
       longName + "\r\nxy\r\n 5.  3. 97 and more\r\n#I"},
      {"missing header lines", "Petr", CrLf({"Petr", "xy", ""})},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordWithPassword(c.before, "xy"), c.after) << c.name;
}

// Unlike a password change, this one does not fill up missing header lines: "Eva" alone stays a
// single line. In the third case substr(6) drops "Petr" and its CR LF, so that another name line
// can stand before the same password and date.
TEST(RecordWithRecommendedLesson, NameLineRewrittenRestKept) {
  const struct {
    const char* name;
    std::string before;
    int lesson;
    std::string after;
  } cases[] = {
      {"four letters", kHeader + "#II", 12, CrLf({"Petr     12", "pw", " 5.  3. 97"}) + "#II"},
      {"twelve characters", "Bartolomej X\r\npw\r\n", 12, "Bartolome12\r\npw\r\n"},
      {"replaces an older one", "Eva      3\r\n" + kHeader.substr(6) + kBlock1, 7,
       "Eva      7\r\n" + kHeader.substr(6) + kBlock1},
      {"one line without line end", "Eva", 7, "Eva      7\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(RecordWithRecommendedLesson(c.before, c.lesson), c.after) << c.name;
}

class RecordFileTest : public TempDirTest {};

TEST_F(RecordFileTest, CreateReadAndTheAttemptsOfALesson) {
  MakeDir("DATA");
  const std::string path = ".\\DATA\\" + RecordFileName('C');
  ASSERT_TRUE(CreateRecord(path, "Klapkáč", ScramblePassword("tajne"), StartLine(5, 3, 1997)));
  EXPECT_EQ(ReadRaw("DATA/Pisar_C.VX2"), CrLf({"Klapkáč", ScramblePassword("tajne"), " 5.  3. 97"}));
  // Never over a record that exists: another workstation took the slot.
  EXPECT_FALSE(CreateRecord(path, "Other", "", StartLine(1, 1, 2000)));

  const LessonLimitValues limits{1.2, 60, 0.9};
  AppendResult(path, kBad, rules::IsPassed(kBad, limits));
  AppendResult(path, kBad, rules::IsPassed(kBad, limits));
  EXPECT_EQ(AttemptsAtCurrentLesson(path), 2);
  // The third attempt passes, so the two marks already in the file become "#III" and the record
  // ends in kBlock1.
  AppendResult(path, kGood, rules::IsPassed(kGood, limits));
  EXPECT_EQ(ReadRaw("DATA/Pisar_C.VX2"),
            CrLf({"Klapkáč", ScramblePassword("tajne"), " 5.  3. 97"}) + kBlock1);

  const RecordHeader h = ReadRecordHeader(path, 50);
  EXPECT_EQ(h.typistName, "Klapkáč");
  EXPECT_EQ(h.storedPassword, ScramblePassword("tajne"));
  EXPECT_EQ(h.startDate, " 5.  3. 97");
  EXPECT_EQ(h.lessonsPassed, 1);
  EXPECT_EQ(Names("DATA"), (std::vector<std::string>{"Pisar_C.VX2"}));
}

// The record and the verdict take the one rule; its edges decide the file.
TEST_F(RecordFileTest, AppendJudgesByThePassRule) {
  const LessonLimitValues limits{1.2, 100, 0.8};
  const struct {
    const char* name;
    AttemptMeasures m;
    bool passed;
  } cases[] = {
      {"speed equal to the minimum", Measures(0.5, 100, 0.3), false},
      {"errors equal to the limit", Measures(1.2, 150, 0.3), false},
      {"variation equal to the limit", Measures(0.5, 150, 0.8), true},
      {"all within", Measures(0.0, 101, 0.0), true},
  };
  for (const auto& c : cases) {
    WriteRaw("Pisar_A.VX2", kHeader);
    EXPECT_EQ(rules::IsPassed(c.m, limits), c.passed) << c.name;
    AppendResult("Pisar_A.VX2", c.m, rules::IsPassed(c.m, limits));
    const std::string after = ReadRaw("Pisar_A.VX2");
    EXPECT_EQ(after, RecordWithResult(kHeader, c.m, c.passed)) << c.name;
    EXPECT_EQ(LessonsPassed(ParseRecordText(after), 50), c.passed ? 1 : 0) << c.name;
  }
  // A negative minimum (a configuration that falls below zero) lets any speed pass.
  EXPECT_TRUE(rules::IsPassed(Measures(0.0, 0, 0.0), LessonLimitValues{1.0, -5, 0.5}));
  // Since errors must be below the limit, a limit of 0 cannot be met even by a faultless attempt
  // at top speed.
  EXPECT_FALSE(rules::IsPassed(Measures(0.0, 65535, 0.0), LessonLimitValues{0.0, 0, 0.5}));
}

TEST_F(RecordFileTest, PasswordChangeAndRecommendationKeepTheOpenLine) {
  const std::string before = kHeader + kBlock1 + "#" + std::string(21, 'I');
  WriteRaw("Pisar_B.VX2", before);
  RewriteHeader("Pisar_B.VX2", ScramblePassword("nove"));
  // The name in small letters must find the same file; the listing at the end shows that no second
  // record was made.
  StoreRecommendedLesson("pisar_b.vx2", 12);
  EXPECT_EQ(ReadRaw("Pisar_B.VX2"), CrLf({"Petr     12", ScramblePassword("nove"), " 5.  3. 97"}) + kBlock1 +
                                        "#" + std::string(21, 'I'));
  AppendResult("Pisar_B.VX2", kBad, rules::IsPassed(kBad, LessonLimitValues{1.2, 60, 0.9}));
  EXPECT_EQ(AttemptsAtCurrentLesson("Pisar_B.VX2"), 22);
  EXPECT_EQ(Names("."), (std::vector<std::string>{"Pisar_B.VX2"}));
}

// Runs through all 256 codes, eight to a password, leaving out those the entry refuses: the group
// from 0xB0 has six characters. A stored byte taken for a line end or end mark would shift or cut
// the lines after it, so the date and the attempt count are checked along with the password.
TEST_F(RecordFileTest, EveryStorablePasswordSurvivesTheFile) {
  for (int first = 0; first < 256; first += 8) {
    std::string typed;
    for (int c = first; c < first + 8; ++c)
      if (IsStorablePasswordChar(static_cast<uint8_t>(c))) typed += static_cast<char>(c);
    // CreateRecord refuses a file that exists, so the record of the previous round has to go
    // first.
    std::filesystem::remove("Pisar_D.VX2");
    ASSERT_TRUE(CreateRecord("Pisar_D.VX2", "Jan", ScramblePassword(typed), StartLine(1, 9, 2026)));
    AppendResult("Pisar_D.VX2", kBad, rules::IsPassed(kBad, LessonLimitValues{1.2, 60, 0.9}));
    RewriteHeader("Pisar_D.VX2", ScramblePassword(typed));
    const RecordHeader h = ReadRecordHeader("Pisar_D.VX2", 50);
    EXPECT_EQ(h.storedPassword, ScramblePassword(typed)) << first;
    EXPECT_EQ(h.startDate, " 1.  9. 26") << first;
    EXPECT_EQ(AttemptsAtCurrentLesson("Pisar_D.VX2"), 1) << first;
  }
}

TEST_F(RecordFileTest, DeleteTakesTheSideFilesToo) {
  MakeDir("DATA");
  WriteRaw("DATA/Pisar_E.VX2", kHeader);
  WriteRaw("DATA/Pisar_Es.VX2", "weak spots\r\n");
  WriteRaw("DATA/Pisar_E$.VX2", "left over");
  WriteRaw("DATA/Pisar_F.VX2", kHeader);
  DeleteRecordFiles(".\\DATA\\", 'E');
  EXPECT_EQ(Names("DATA"), (std::vector<std::string>{"Pisar_F.VX2"}));
  // No side files: no error.
  DeleteRecordFiles(".\\DATA\\", 'F');
  EXPECT_TRUE(Names("DATA").empty());
}

// The Try call returns the error code, while the changing calls raise it as a run-time error,
// which RunErrorOf turns back into a code. A directory in the record's place counts as access
// denied, not as a missing file.
TEST_F(RecordFileTest, ReadFailuresAreTold) {
  RecordHeader h;
  EXPECT_EQ(TryReadRecordHeader("Pisar_A.VX2", 50, h), platform::dos::kFileNotFound);
  MakeDir("Pisar_B.VX2");
  EXPECT_EQ(TryReadRecordHeader("Pisar_B.VX2", 50, h), platform::dos::kAccessDenied);
  EXPECT_EQ(RunErrorOf([] {
              AppendResult("Pisar_B.VX2", kBad, rules::IsPassed(kBad, LessonLimitValues{1.2, 60, 0.9}));
            }),
            platform::dos::kAccessDenied);
  WriteRaw("Pisar_C.VX2", kHeader);
  // A planted link is never read through.
  std::filesystem::create_symlink("Pisar_C.VX2", "Pisar_D.VX2");
  EXPECT_EQ(TryReadRecordHeader("Pisar_D.VX2", 50, h), platform::dos::kAccessDenied);
  EXPECT_EQ(RunErrorOf([] { StoreRecommendedLesson("Pisar_D.VX2", 3); }), platform::dos::kAccessDenied);
  // The refused change must not have reached the link's target either.
  EXPECT_EQ(ReadRaw("Pisar_C.VX2"), kHeader);
}

}  // namespace
