// The typist's history: its lines as a teacher reads them and back, the
// file kept to its last 500 attempts under the record's lock, a damaged
// or giant file set aside (never overwritten, never the end of the
// program), and the weakest characters it yields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "course_data/typist_history.h"
#include "course_data/typist_record.h"
#include "rules/pass_rule.h"
#include "tests/support/lock_holder.h"
#include "tests/support/temp_dir.h"

namespace {

using course_data::HistoryEntry;
using course_data::HistoryOutcome;
using course_data::HistoryState;

// A lesson-1 attempt: 'f' mistyped as 'j' three times (and once as 'd'),
// 'ř' once as 'ž', a few spaces.
HistoryEntry Lesson1Attempt(int minute = 5) {
  course_data::CharStats stats{};
  stats['f'] = {40, 40 * 250, 3};
  stats['j'] = {40, 40 * 230, 0};
  stats[' '] = {10, 10 * 180, 0};
  stats[0xFD] = {2, 2 * 400, 1};  // ř
  course_data::CharConfusions confusions;
  confusions.Add('f', 'j', 3);
  confusions.Add('f', 'd');
  confusions.Add(0xFD, 0xA7);  // ž
  confusions.Add('j', ' ');    // a space for j, though j was never an error here
  const course_data::AttemptMeasures measures{2.5, 123, 0.125, 3};
  const bool passed = rules::IsPassed(measures, course_data::LessonLimitValues{5.0, 100, 0.4});
  const course_data::AttemptFigures figures{stats, confusions, measures, passed, 'D', 1};
  return course_data::HistoryEntryOf(figures, 2026, 12, 31, 14, minute);
}

TEST(HistoryLine, ReadsAsTheTeacherSeesItAndBack) {
  const HistoryEntry e = Lesson1Attempt();
  EXPECT_EQ(course_data::HistoryLine(e),
            "2026-12-31 14:05\tD\t1\tprospěl\t123\t2.50\t12.5\t␣ 10 180 0\tf 40 250 3 j×3 d×1\tj 40 230 0 ␣×1"
            "\tř 2 400 1 ž×1");
  HistoryEntry back;
  ASSERT_TRUE(course_data::ParseHistoryLine(course_data::HistoryLine(e), back));
  EXPECT_EQ(course_data::HistoryLine(back), course_data::HistoryLine(e));
  EXPECT_EQ(back.chars, e.chars);
  EXPECT_TRUE(back.passed);
  EXPECT_DOUBLE_EQ(back.variation, 0.125);
}

TEST(HistoryLine, LinesThatAreNoAttemptsAreRefused) {
  const std::string good = course_data::HistoryLine(Lesson1Attempt());
  HistoryEntry e;
  for (const std::string& bad : {
           std::string(""),
           std::string("2026-12-31 14:05\tD\t1\tprospěl\t123\t2.50"),             // a field short
           std::string("2026-13-31 14:05\tD\t1\tprospěl\t123\t2.50\t12.5"),       // month 13
           std::string("2026-12-31 14:05\tX\t1\tprospěl\t123\t2.50\t12.5"),       // no such kind
           std::string("2026-12-31 14:05\tD\t300\tprospěl\t123\t2.50\t12.5"),     // lesson 300
           std::string("2026-12-31 14:05\tD\t1\tano\t123\t2.50\t12.5"),           // result
           std::string("2026-12-31 14:05\tD\t1\tprospěl\t-5\t2.50\t12.5"),        // negative speed
           std::string("2026-12-31 14:05\tD\t1\tprospěl\t123\tnan\t12.5"),        // not a number
           std::string("2026-12-31 14:05\tD\t1\tprospěl\t123\t2.50\t12.5\tf 40 250"),    // a figure short
           std::string("2026-12-31 14:05\tD\t1\tprospěl\t123\t2.50\t12.5\tf 40 250 3 j3"),  // no ×
           std::string("2026-12-31 14:05\tD\t1\tprospěl\t123\t2.50\t12.5\tf 40 250 3 j×0"),
           std::string("2026-12-31 14:05\tD\t1\tprospěl\t123\t2.50\t12.5\t€ 1 1 0"),  // not in the page
           std::string("2026-12-31 14:05\tD\t1\tprospěl\t123\t2.50\t12.5\tf 9999999999 1 0"),
           good.substr(0, good.size() - 3),  // cut in the middle of a key
       })
    EXPECT_FALSE(course_data::ParseHistoryLine(bad, e)) << bad;
}

class HistoryFile : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_TRUE(course_data::CreateRecord("Pisar_A.VX2", "Eva", course_data::ScramblePassword("abc"),
                                          course_data::StartLine(1, 9, 26)));
    record = ReadRaw("Pisar_A.VX2");
  }
  course_data::HistoryWrite Append(const HistoryEntry& e) {
    return course_data::TryAppendHistory("Pisar_A.VX2", "Pisar_A.hist", owner, e);
  }
  size_t AttemptLines() const {
    size_t n = 0;
    for (const std::string& line : Lines(ReadRaw("Pisar_A.hist"))) n += !line.empty() && line[0] != '#';
    return n;
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0, end;
    while ((end = text.find('\n', at)) != std::string::npos) {
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  }
  course_data::RecordOwner owner{"Eva", course_data::StartLine(1, 9, 26), 0, 40};
  std::string record;
};

TEST_F(HistoryFile, CreatedOnFirstUseKeptToTheLast500AndTheRecordUntouched) {
  EXPECT_EQ(course_data::ReadHistory("Pisar_A.hist").state, HistoryState::kNone);
  ASSERT_EQ(Append(Lesson1Attempt(0)).outcome, HistoryOutcome::kWritten);
  EXPECT_EQ(AttemptLines(), 1u);
  // 499 more as a long year leaves them, then three past the bound.
  std::vector<HistoryEntry> year;
  for (int i = 0; i < 500; ++i) year.push_back(Lesson1Attempt(i % 60));
  WriteRaw("Pisar_A.hist", course_data::HistoryBytes(year));
  for (int i = 500; i < 503; ++i) ASSERT_EQ(Append(Lesson1Attempt(i % 60)).outcome, HistoryOutcome::kWritten);
  EXPECT_EQ(AttemptLines(), 500u);
  const std::vector<std::string> lines = Lines(ReadRaw("Pisar_A.hist"));
  EXPECT_EQ(lines.front().substr(0, 1), "#");
  EXPECT_EQ(lines.back().substr(0, 16), "2026-12-31 14:22");  // attempt 503 (minute 502 mod 60)
  const course_data::History h = course_data::ReadHistory("Pisar_A.hist");
  EXPECT_EQ(h.state, HistoryState::kRead);
  EXPECT_EQ(h.entries.size(), 500u);
  EXPECT_EQ(h.entries.front().minute, 3);  // the first three went
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), record);
  EXPECT_EQ(Names("."), (std::vector<std::string>{"Pisar_A.VX2", "Pisar_A.hist"}));
}

TEST_F(HistoryFile, OnlyForTheTypistWhoseRecordItIsAndNeverPastAClassmatesLock) {
  course_data::RecordOwner other = owner;
  other.nameLine = "Petr";
  EXPECT_EQ(course_data::TryAppendHistory("Pisar_A.VX2", "Pisar_A.hist", other, Lesson1Attempt()).outcome,
            HistoryOutcome::kNotOwned);
  EXPECT_EQ(course_data::TryAppendHistory("Pisar_B.VX2", "Pisar_B.hist", owner, Lesson1Attempt()).outcome,
            HistoryOutcome::kNotOwned);
  EXPECT_FALSE(Exists("Pisar_A.hist"));
  EXPECT_FALSE(Exists("Pisar_B.hist"));
  {
    LockHolder classmate;
    classmate.Hold("Pisar_A.VX2");
    EXPECT_EQ(Append(Lesson1Attempt()).outcome, HistoryOutcome::kHeldElsewhere);
    EXPECT_FALSE(Exists("Pisar_A.hist"));
  }
  EXPECT_EQ(Append(Lesson1Attempt()).outcome, HistoryOutcome::kWritten);
}

TEST_F(HistoryFile, ADamagedOrGiantFileIsSetAsideWholeAndANewOneBegun) {
  const std::string good = course_data::HistoryLine(Lesson1Attempt()) + "\n";
  struct Case {
    const char* what;
    std::string bytes;
    HistoryState state;
  };
  for (const Case& c : {Case{"a foreign line", good + "Tohle sem nepatří\n" + good, HistoryState::kDamaged},
                        Case{"binary", std::string("\x00\xff\x01\n", 4), HistoryState::kDamaged},
                        Case{"giant", std::string(course_data::kMaxHistoryBytes + 1, '#'), HistoryState::kHuge}}) {
    SCOPED_TRACE(c.what);
    WriteRaw("Pisar_A.hist", c.bytes);
    const course_data::History read = course_data::ReadHistory("Pisar_A.hist");
    EXPECT_EQ(read.state, c.state);
    EXPECT_TRUE(read.entries.empty());
    const course_data::HistoryWrite w = Append(Lesson1Attempt());
    EXPECT_EQ(w.outcome, HistoryOutcome::kSetAside);
    EXPECT_EQ(w.aside, "Pisar_A.hist.poskozeny");
    EXPECT_EQ(ReadRaw("Pisar_A.hist.poskozeny"), c.bytes);
    EXPECT_EQ(AttemptLines(), 1u);
    std::filesystem::remove("Pisar_A.hist.poskozeny");
  }
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), record);
}

TEST_F(HistoryFile, ALinkIsNeverReadNorWrittenThrough) {
  WriteRaw("elsewhere", "mine\n");
  std::filesystem::create_symlink("elsewhere", "Pisar_A.hist");
  EXPECT_EQ(course_data::ReadHistory("Pisar_A.hist").state, HistoryState::kUnreadable);
  EXPECT_EQ(Append(Lesson1Attempt()).outcome, HistoryOutcome::kKept);
  EXPECT_EQ(ReadRaw("elsewhere"), "mine\n");
  EXPECT_TRUE(std::filesystem::is_symlink("Pisar_A.hist"));
}

TEST_F(HistoryFile, RemovedWithTheTypist) {
  ASSERT_EQ(Append(Lesson1Attempt()).outcome, HistoryOutcome::kWritten);
  course_data::DeleteRecordFiles(".\\", 'A');
  EXPECT_TRUE(Names(".").empty());
}

TEST(WeakestCharacters, TimeAndErrorsOverTheLastAttemptsWithTheirConfusionsSummed) {
  // Two attempts: f slow in both, mistyped as j three times and as d once,
  // then as d twice; k fast but mistyped once in four; j and ř even.
  auto entry = [](std::vector<course_data::HistoryChar> chars) {
    HistoryEntry e;
    e.chars = std::move(chars);
    return e;
  };
  const std::vector<HistoryEntry> entries = {
      entry({{'f', 10, 400, 2, {{'j', 3}, {'d', 1}}}, {'j', 10, 200, 0, {}}, {'k', 4, 100, 1, {{'l', 1}}},
             {' ', 10, 2000, 0, {}}}),
      entry({{'f', 10, 400, 1, {{'d', 2}}}, {'j', 10, 200, 0, {}}, {0xFD, 2, 9000, 0, {}}}),
  };
  const std::vector<course_data::CharWeakness> weak = course_data::WeakestCharacters(entries);
  ASSERT_EQ(weak.size(), 3u);  // not the space, not ř with 2 hits
  EXPECT_EQ(weak[0].code, 'k');  // 100 ms, a quarter mistyped: 100/289 + 2.5
  EXPECT_EQ(weak[1].code, 'f');  // twice the average, 3 errors in 20: 1.38 + 1.5
  EXPECT_EQ(weak[1].errors, 3);
  EXPECT_EQ(weak[1].instead, (std::vector<course_data::Confusion>{{'d', 3}, {'j', 3}}));
  EXPECT_EQ(weak[2].code, 'j');
  // Only the last attempt: f has one error and d twice.
  const std::vector<course_data::CharWeakness> last = course_data::WeakestCharacters(entries, 1);
  ASSERT_EQ(last.size(), 2u);
  EXPECT_EQ(last[0].code, 'f');
  EXPECT_EQ(last[0].instead, (std::vector<course_data::Confusion>{{'d', 2}}));
}

}  // namespace
