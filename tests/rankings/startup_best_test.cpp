#include <gtest/gtest.h>

#include <filesystem>

#include "course_data/hall_of_fame.h"
#include "evaluation/hall_of_fame.h"
#include "evaluation/ranking.h"
#include "platform/cp852.h"
#include "platform/dos_errors.h"
#include "platform/headless/headless.h"
#include "tests/rankings/records.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

class StartupBestTest : public TempDirTest {
 protected:
  void Stables(const std::string& utf8) { WriteRaw("staje.vx2", platform::Cp(utf8)); }
  std::string Box() { return p.TextAt(62, 22, 14); }
  evaluation::BestTypist Best() {
    evaluation::BestTypist best;
    evaluation::FindBestTypist(best);
    return best;
  }

  platform::HeadlessPlatform p;
};

TEST_F(StartupBestTest, NobodyWithAnAverageLeavesTheQuestionMarks) {
  // A bonus without lessons gives no average at start-up.
  WriteRaw("Pisar_A.VX2", Header("Profík", "ADV 09999"));
  WriteRaw("Pisar_B.VX2", Header("Nováček"));
  evaluation::ShowStartupBest(p);
  EXPECT_EQ(Box(), "   ????????   ");
  EXPECT_EQ(p.TextAt(79, 19, 2), "  ");
  EXPECT_EQ(p.TextAt(79, 20, 2), "  ");
  EXPECT_EQ(p.AttrAt(62, 22) & 0x8F, 8);
  // The start-up only reads the hall of fame.
  EXPECT_FALSE(Exists("HOF.VX2"));
}

TEST_F(StartupBestTest, TheBestOfTheDirectoryAndEveryStable) {
  WriteRaw("Pisar_A.VX2", Header("Doma") + Points(100) + Points(200));  // 150
  WriteRaw("3A/Pisar_C.VX2", Header("Třeťák") + Points(170) + "#III");  // 170: the open line does not count
  WriteRaw("3B/Pisar_D.VX2", Header("Druhý") + Points(170));            // equal: the first keeps it
  WriteRaw("Pisar_B.VX2", Header("Bonus", "ADV 00500") + Points(100));   // (500 + 100) / 1
  Stables("3A Třída A\r\nNIKDE Nikde\r\n3B Třída B\r\n");
  evaluation::ShowStartupBest(p);
  EXPECT_EQ(Box(), "    Bonus     ");
  EXPECT_EQ(fs::current_path(), root_);

  fs::remove("Pisar_B.VX2");
  evaluation::ShowStartupBest(p);
  EXPECT_EQ(Box(), "    Třeťák    ");
}

TEST_F(StartupBestTest, StablesAreSearchedOnlyWhenTheFirstOneExists) {
  WriteRaw("Pisar_A.VX2", Header("Doma") + Points(100));
  WriteRaw("3A/Pisar_A.VX2", Header("Venku") + Points(300));
  Stables("NIKDE Nikde\r\n3A Třída A\r\n");
  evaluation::ShowStartupBest(p);
  EXPECT_EQ(Box(), "     Doma     ");
}

// The start-up search rounds halves away from zero and reads block lines up
// to 20 characters, so an attempt line shows at most 19 attempts.
TEST_F(StartupBestTest, ItsOwnReadingOfTheLessons) {
  WriteRaw("Pisar_A.VX2", Header("Půlka") + Block(1, "0.50", "101", "0.50"));  // 50.5: 51
  WriteRaw("Pisar_B.VX2", Header("Celý") + Points(51));
  EXPECT_EQ(Best().name, platform::Cp("Půlka"));
  EXPECT_EQ(Best().score, 51);

  WriteRaw("Pisar_A.VX2", Header("Vytrvalý") + Block(25, "0.50", "999", "0.00"));  // 999 / 19
  WriteRaw("Pisar_B.VX2", Header("Rovný") + Points(50));
  EXPECT_EQ(Best().name, platform::Cp("Vytrvalý"));
  EXPECT_EQ(Best().score, 53);
}

// The start meeting it ends with the read error, but sets the file aside
// and starts a fresh list, so the next start shows its leader.
TEST_F(StartupBestTest, AHallOfFameWithoutAWholeRecordIsAReadErrorOnce) {
  WriteRaw("HOF.VX2", std::string("\x03" "abc", 4));
  std::string what;
  EXPECT_EQ(RunErrorOf([&] { evaluation::ShowStartupBest(p); }, &what), platform::dos::kReadError);
  EXPECT_NE(what.find("HOF.VX2.poskozeny"), std::string::npos) << what;
  EXPECT_EQ(ReadRaw("HOF.VX2.poskozeny"), std::string("\x03" "abc", 4));
  EXPECT_EQ(ReadRaw("HOF.VX2"), course_data::EncodeHallOfFame(course_data::DefaultHallOfFame()));
}

TEST_F(StartupBestTest, TheHallOfFameLeader) {
  course_data::HallOfFameEntry leader;
  EXPECT_EQ(course_data::TryReadHallOfFameLeader("hof.vx2", leader), platform::dos::kFileNotFound);
  WriteRaw("HOF.VX2", course_data::EncodeHallOfFame(course_data::DefaultHallOfFame()).substr(0, 12));
  EXPECT_EQ(course_data::TryReadHallOfFameLeader("hof.vx2", leader), 0);
  EXPECT_EQ(leader, course_data::DefaultHallOfFame()[0]);
}

}  // namespace
