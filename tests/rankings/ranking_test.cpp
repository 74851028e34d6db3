#include "evaluation/ranking.h"

#include <gtest/gtest.h>

#include "platform/dos_errors.h"
#include "platform/dos_record_file.h"
#include "platform/headless/headless.h"
#include "tests/platform_files/other_process.h"
#include "tests/rankings/records.h"
#include "tests/support/temp_dir.h"

namespace {

class RankingTest : public TempDirTest {
 protected:
  void Put(char slot, const std::string& record) { WriteRaw(std::string("Pisar_") + slot + ".VX2", record); }
  // The panel's place rows: name (10 columns from 60) and points (from 70).
  std::string NameAt(int place) { return p.TextAt(60, place + 13, 10); }
  std::string PointsAt(int place) { return p.TextAt(70, place + 13, 6); }
  int Foreground(int col, int row) { return p.AttrAt(col, row) & 0x0F; }

  platform::HeadlessPlatform p;
};

TEST_F(RankingTest, NewTypistHasNothingToRank) {
  Put('A', Header("Nováček"));
  Put('B', Record("Zkušený", 10, 300));
  evaluation::ShowLessonRanking(p, ".\\", 'A');
  EXPECT_EQ(p.TextAt(73, 12, 2), " 0");
  EXPECT_EQ(p.TextAt(61, 16, 13), "N E N Í   C O");
  EXPECT_EQ(p.TextAt(61, 18, 11), "  Ř A D I T");
  EXPECT_EQ(p.TextAt(61, 20, 9), "    : - )");
  EXPECT_EQ(Foreground(61, 16), 8);
  EXPECT_EQ(NameAt(1), std::string(10, ' '));
}

// The current typist has passed 5 lessons and tries the sixth: a typist
// with exactly 5 lessons is one line shorter and takes part, one with 4
// lessons and an open attempt does not; longer records count their first
// 5 lessons only.
TEST_F(RankingTest, ComparesTheLessonsTheTypistHasPassed) {
  Put('A', Record("Adam", 5, 100, "#II"));  // 500
  Put('B', Record("Bára", 7, 90));          // 450 over 5 lessons, not 630
  Put('C', Record("Cyril", 4, 200, "#I"));  // behind: not listed
  Put('E', Record("Ema", 5, 120));          // 600
  evaluation::ShowLessonRanking(p, ".\\", 'A');

  EXPECT_EQ(p.TextAt(73, 12, 2), " 5");
  EXPECT_EQ(NameAt(1), "Ema       ");
  EXPECT_EQ(PointsAt(1), "  600 ");
  EXPECT_EQ(NameAt(2), "Adam      ");
  EXPECT_EQ(PointsAt(2), "  500 ");
  EXPECT_EQ(NameAt(3), "Bára      ");
  EXPECT_EQ(PointsAt(3), "  450 ");
  EXPECT_EQ(NameAt(4), std::string(10, ' '));

  // The typist's own line and place number in white, the others in black.
  EXPECT_EQ(p.TextAt(56, 15, 3), " 2.");
  EXPECT_EQ(Foreground(56, 15), 15);
  EXPECT_EQ(Foreground(60, 15), 15);
  EXPECT_EQ(Foreground(74, 15), 15);
  EXPECT_EQ(Foreground(60, 14), 0);
  EXPECT_EQ(Foreground(74, 16), 0);
}

TEST_F(RankingTest, OnlyTheFirstTenAreShown) {
  Put('A', Record("Pomalý", 1, 10));
  for (char slot = 'B'; slot <= 'L'; ++slot) Put(slot, Record(std::string("Typ") + slot, 1, 100 + slot));
  evaluation::ShowLessonRanking(p, ".\\", 'A');
  for (int place = 1; place <= 10; ++place) {
    const char slot = static_cast<char>('L' - place + 1);
    EXPECT_EQ(NameAt(place), std::string("Typ") + slot + "      ") << place;
  }
  EXPECT_EQ(p.TextAt(60, 24, 10), std::string(10, ' '));
  EXPECT_EQ(p.ScreenText().find("Pomalý"), std::string::npos);
}

TEST_F(RankingTest, EqualPointsKeepSlotOrder) {
  Put('A', Record("Alfa", 2, 150));
  Put('B', Record("Beta", 2, 150));
  Put('C', Record("Gama", 2, 150));
  Put('D', Record("Delta", 2, 150));
  Put('F', Record("Fí", 2, 151));
  evaluation::ShowLessonRanking(p, ".\\", 'C');
  EXPECT_EQ(NameAt(1), "Fí        ");
  EXPECT_EQ(NameAt(2), "Alfa      ");
  EXPECT_EQ(NameAt(3), "Beta      ");
  EXPECT_EQ(NameAt(4), "Gama      ");
  EXPECT_EQ(NameAt(5), "Delta     ");
  EXPECT_EQ(Foreground(60, 17), 15);
}

TEST_F(RankingTest, PointSumsPassSixteenBits) {
  std::string record = Header("Rychlík");
  for (int i = 0; i < 236; ++i) record += Block(1, "0.00", "999", "0.00");  // 1498 each
  Put('A', record);
  evaluation::ShowLessonRanking(p, ".\\", 'A');
  EXPECT_EQ(p.TextAt(70, 14, 6), "353528");
}

TEST_F(RankingTest, RecordsInTheDataDirectory) {
  MakeDir("TRIDA");
  WriteRaw("TRIDA/Pisar_A.VX2", Record("Dole", 1, 100));
  WriteRaw("TRIDA/Pisar_B.VX2", Record("Taky", 1, 200));
  Put('C', Record("Nahoře", 1, 300));  // beside the program, not in the class
  evaluation::ShowLessonRanking(p, ".\\TRIDA\\", 'a');
  EXPECT_EQ(NameAt(1), "Taky      ");
  EXPECT_EQ(NameAt(2), "Dole      ");
  EXPECT_EQ(NameAt(3), std::string(10, ' '));
}

TEST_F(RankingTest, RecordsThatCannotBeReadAreLeftOut) {
  Put('A', Record("Já", 1, 100));
  MakeDir("Pisar_B.VX2");                               // a directory
  Put('C', Record("Zamčený", 1, 300));                  // held by another workstation
  Put('D', std::string("\x01\xff#%>=\r\n", 7) + "\x1a"); // damaged and short: behind
  Put('E', "#\r\n%\r\n>\r\n=\r\n>99999\r\n%x\r\n");     // damaged but long enough
  OtherProcess other([] {
    static platform::dos::RecordFile held("Pisar_C.VX2", 1);
    return held.TryReset();
  });
  ASSERT_EQ(other.openCode(), 0);
  evaluation::ShowLessonRanking(p, ".\\", 'A');
  EXPECT_EQ(NameAt(1), "Já        ");
  EXPECT_EQ(PointsAt(1), "  100 ");
  EXPECT_EQ(NameAt(2), "#         ");
  EXPECT_EQ(PointsAt(2), "    0 ");
  EXPECT_EQ(NameAt(3), std::string(10, ' '));
}

TEST_F(RankingTest, TheTypistsOwnRecordMustBeReadable) {
  Put('B', Record("Jiný", 1, 100));
  EXPECT_EQ(RunErrorOf([&] { evaluation::ShowLessonRanking(p, ".\\", 'A'); }), platform::dos::kFileNotFound);
}

}  // namespace
