// The weak-spot lesson made from a history: words of the lessons taught
// so far only, the weakest characters with the key hit instead of them
// side by side, nothing for an even typist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attempt/history_drill.h"
#include "course_data/char_table.h"
#include "tests/support/course_files.h"
#include "tests/support/temp_dir.h"

namespace {

using course_data::CharWeakness;

class HistoryDrillTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // The built-in table teaches f j d k in lesson 1, s l in 2, a ů in 3.
    WriteRaw("Cviceni.VX2", Course({{"f j d k", {"fff jjj fjf", " fjd  kdj fls fjf "}},
                                    {"s l", {"sss lll fsl"}},
                                    {"a u", {"aaa ůůů"}}}));
  }
  static CharWeakness Weak(uint8_t code, int errors, double score, std::vector<course_data::Confusion> instead = {}) {
    CharWeakness w;
    w.code = code;
    w.hits = 20;
    w.errors = errors;
    w.score = score;
    w.instead = std::move(instead);
    return w;
  }
  // Every character of the drill in lessons 1..lesson (or the space).
  void ExpectOnlyTaught(const std::string& drill, int lesson) const {
    for (char c : drill) {
      if (c == '\r' || c == '\n' || c == ' ') continue;
      const int taughtIn = table[static_cast<uint8_t>(c)].lesson;
      EXPECT_TRUE(taughtIn >= 1 && taughtIn <= lesson) << "'" << c << "' in " << drill;
    }
  }
  const course_data::CharTable table = course_data::BuiltInCharTable();
};

TEST_F(HistoryDrillTest, WordsOfTheLessonsTaughtOnlyEachOnce) {
  EXPECT_EQ(attempt::TaughtWords("Cviceni.VX2", 1, table),
            (std::vector<std::string>{"fff", "jjj", "fjf", "fjd", "kdj"}));  // "fls" has letters of lesson 2
  EXPECT_EQ(attempt::TaughtWords("Cviceni.VX2", 2, table).size(), 9u);
  EXPECT_TRUE(attempt::TaughtWords("Cviceni.VX2", 0, table).empty());
  EXPECT_TRUE(attempt::TaughtWords("Chybi.VX2", 3, table).empty());
}

TEST_F(HistoryDrillTest, TheWeakestTaughtCharactersBesideTheirConfusions) {
  const std::vector<std::string> words = attempt::TaughtWords("Cviceni.VX2", 1, table);
  // s is not taught yet; f was hit as a (not taught) and as j; k is slow.
  const std::vector<CharWeakness> weakest = {Weak('s', 5, 9), Weak('f', 3, 2.5, {{'a', 4}, {'j', 3}}),
                                             Weak('k', 0, 1.6), Weak('d', 0, 1.1), Weak('j', 0, 0.9)};
  const std::string drill = attempt::HistoryDrill(weakest, words, table, 1);
  ExpectOnlyTaught(drill, 1);
  const std::string pairs = "fff jjj fjf jfj fff jjj fjf jfj fff jjj fjf jfj fff jjj fjf jfj fff";
  EXPECT_EQ(drill.substr(0, pairs.size() + 2), pairs + "\r\n");
  // Then words with f, each followed by one with j and no f; then k; d and
  // j are even and stay out.
  EXPECT_EQ(drill.substr(pairs.size() + 2, 24), "fff jjj fjf kdj fjd jjj ");
  EXPECT_NE(drill.find("\r\nkdj kdj kdj"), std::string::npos) << drill;
  EXPECT_EQ(drill.find("ddd"), std::string::npos);
  size_t lines = 0;
  for (size_t at = 0; (at = drill.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
  EXPECT_EQ(lines, 5u);
  for (size_t at = 0, end; (end = drill.find("\r\n", at)) != std::string::npos; at = end + 2)
    EXPECT_LE(end - at, 67u);
}

TEST_F(HistoryDrillTest, NothingForAnEvenTypistOrOnlyUntaughtWeakness) {
  const std::vector<std::string> words = attempt::TaughtWords("Cviceni.VX2", 2, table);
  EXPECT_EQ(attempt::HistoryDrill({Weak('f', 0, 1.2), Weak('j', 0, 1.0)}, words, table, 2), "");
  EXPECT_EQ(attempt::HistoryDrill({Weak(0x85, 4, 3.0)}, words, table, 2), "");  // ů, lesson 3
  // A taught character without a word of its own is drilled by itself.
  const std::string alone = attempt::HistoryDrill({Weak('l', 2, 2.0, {{'s', 2}})}, {"fff"}, table, 2);
  ExpectOnlyTaught(alone, 2);
  EXPECT_EQ(alone.substr(0, 16), "lll sss lsl sls ");
  EXPECT_NE(alone.find("\r\nlll lll"), std::string::npos) << alone;
}

TEST(TaughtLesson, TheHighestLessonTypedOrChosen) {
  std::vector<course_data::HistoryEntry> entries(4);
  entries[0].kind = 'D', entries[0].lesson = 3;
  entries[1].kind = 'O', entries[1].lesson = 5;
  entries[2].kind = 'S', entries[2].lesson = 9;  // the weak spots carry a lesson but teach nothing
  entries[3].kind = 'T', entries[3].lesson = 0;
  EXPECT_EQ(attempt::TaughtLesson(entries), 5);
  EXPECT_EQ(attempt::TaughtLesson({}), 0);
}

}  // namespace
