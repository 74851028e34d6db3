#include "evaluation/stables_comparison.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "course_data/exercise_progress.h"
#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "rules/stable_standings.h"
#include "tests/rankings/records.h"
#include "tests/support/course_files.h"
#include "platform/headless/headless.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using platform::Cp;

// The program starts in start/; the stables are directories beside and
// below it.
class StablesTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    MakeDir("start");
    fs::current_path(root_ / "start");
  }
  void Stables(std::initializer_list<std::string_view> utf8Lines) {
    std::string text;
    for (std::string_view line : utf8Lines) text += Cp(line) + "\r\n";
    WriteRaw("staje.vx2", text);
  }
  static void TenLessonIndex(const std::string& dir) {
    WriteRaw(dir + "Cvic_idx.VX2", Index({1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}));
  }
  // The full path of a directory as the program names it.
  static std::string DosPathOf(const fs::path& dir) {
    const fs::path back = fs::current_path();
    fs::current_path(dir);
    std::string path = platform::dos::GetDir();
    fs::current_path(back);
    return path;
  }
  // Runs the comparison up to its wait for a key, where the screen stays.
  void ShowScreen(const std::string& dataDirFull) {
    startDir.clear();
    EXPECT_THROW(evaluation::ShowStablesComparison(p, silent, startDir, dataDirFull), platform::ScriptExhausted);
  }
  std::string Text(int col, int row, int length) { return p.TextAt(col, row, length); }
  // A stable's line: place, name, typists, lessons per typist, points per
  // lesson.
  void ExpectLine(int row, const std::string& place, const std::string& name, const std::string& typists,
                  const std::string& lessons, const std::string& points) {
    EXPECT_EQ(Text(4, row, 4), place + " ") << row;
    EXPECT_EQ(Text(8, row, static_cast<int>(platform::Cp(name).size()) + 1), name + " ") << row;
    EXPECT_EQ(Text(45, row, 2), typists) << row;
    EXPECT_EQ(Text(56, row, 3), lessons) << row;
    EXPECT_EQ(Text(70, row, 4), points + " ") << row;
  }
  int Foreground(int col, int row) { return p.AttrAt(col, row) & 0x0F; }

  platform::HeadlessPlatform p;
  course_data::SilentProgress silent;
  std::string startDir;
};

TEST_F(StablesTest, EachStableItsTypistsLessonsAndPoints) {
  Stables({"../3A Třída 3.A", "../3B Třída 3.B"});
  TenLessonIndex("");
  WriteRaw("../3A/Pisar_A.VX2", Header("Adam") + Points(100) + Points(200) + "#I");
  // A typist with bonus points counts as having passed the whole course.
  WriteRaw("../3A/Pisar_B.VX2", Header("Profík", "ADV 05000"));
  WriteRaw("../3B/Pisar_C.VX2", Header("Cyril") + Points(150));
  const std::vector<std::string> before3A = Names(root_ / "3A"), beforeStart = Names(root_ / "start");

  ShowScreen(DosPathOf(root_ / "start"));
  EXPECT_EQ(startDir, DosPathOf(root_ / "start"));
  EXPECT_EQ(fs::current_path(), root_ / "start");
  EXPECT_EQ(Text(44, 2, 24), "počet          v průměru");
  EXPECT_EQ(Text(8, 3, 68), "Název stáje                         borců      lekcí       bodů/lek.");
  std::string rule;
  for (int i = 0; i < 76; ++i) rule += "─";
  EXPECT_EQ(Text(3, 4, 76), rule);
  // 12 lessons (2 typed, 10 by the bonus) and 5300 points: 441.67 a lesson.
  ExpectLine(5, " 1.", "Třída 3.A", " 2", "  6", "442");
  ExpectLine(6, " 2.", "Třída 3.B", " 1", "  1", "150");
  EXPECT_EQ(Text(4, 24, 3), "20.");
  EXPECT_EQ(Foreground(8, 5), 8);
  EXPECT_EQ(Names(root_ / "3A"), before3A);
  EXPECT_EQ(Names(root_ / "start"), beforeStart);
}

TEST_F(StablesTest, TheOwnStableIsFoundByItsAlteredName) {
  Stables({"../3A Naše třída", "../3B Naše třída"});
  TenLessonIndex("");
  WriteRaw("../3A/Pisar_A.VX2", Header("Adam") + Points(300));
  WriteRaw("../3B/Pisar_A.VX2", Header("Bára") + Points(100));
  ShowScreen(DosPathOf(root_ / "3B"));
  EXPECT_EQ(rules::CompareStables(silent, DosPathOf(root_ / "3B")).stables[1].name,
            Cp("Naše") + "\xFF" + Cp("třída") + " ");
  // The own stable ranks second: white, its blank shown by code 0xFF.
  EXPECT_EQ(p.screen.ReadCell(12, 6).ch, 0xFF);
  EXPECT_EQ(Foreground(4, 6), 15);
  EXPECT_EQ(Foreground(8, 6), 15);
  EXPECT_EQ(Foreground(72, 6), 15);
  EXPECT_EQ(p.screen.ReadCell(12, 5).ch, ' ');
  EXPECT_EQ(Foreground(4, 5), 8);
  EXPECT_EQ(Foreground(8, 5), 8);
  EXPECT_EQ(Foreground(4, 7), 8);
}

TEST_F(StablesTest, StablesThatCannotBeEnteredAreNotRanked) {
  MakeDir((root_ / "start" / "TAM").string());
  WriteRaw("TAM/Pisar_A.VX2", Header("Adam") + Points(100));
  MakeDir((root_ / "mimo").string());
  WriteRaw("../mimo/Pisar_A.VX2", Header("Cizinec") + Points(900));
  TenLessonIndex("");
  // An absolute path is taken below the start, where it does not exist.
  Stables({"NEBYVA Duch", "TAM Tady", "", "SAMOTA", (root_ / "mimo").string() + " Venku"});
  const rules::StablesComparison c = rules::CompareStables(silent, "");
  ASSERT_EQ(c.stables.size(), 1u);
  EXPECT_EQ(c.stables[0].name, "Tady");
  EXPECT_EQ(c.unreachable.size(), 3u);

  ShowScreen("");
  ExpectLine(5, " 1.", "Tady", " 1", "  1", "100");
  // Left out of the screen (the class report names them): the places
  // below stay empty.
  for (int row = 6; row <= 8; ++row) {
    EXPECT_EQ(Text(4, row, 4), " " + std::to_string(row - 4) + ". ") << row;
    EXPECT_EQ(Text(8, row, 71), std::string(71, ' ')) << row;
  }
  EXPECT_EQ(p.ScreenText().find("Duch"), std::string::npos) << p.ScreenText();
  EXPECT_EQ(p.ScreenText().find("nelze"), std::string::npos) << p.ScreenText();
  EXPECT_EQ(fs::current_path(), root_ / "start");
}

TEST_F(StablesTest, AStableWithoutAnIndexGetsOneBuilt) {
  Stables({"../4C Čtvrťáci", "../4D Jiní"});
  WriteRaw("../4C/Cviceni.VX2", Course(Numbered(12)));
  WriteRaw("../4C/Pisar_A.VX2", Header("Profík", "ADV 01200"));
  // Its own index gives this stable 15 lessons.
  WriteRaw("../4D/Cvic_idx.VX2", Index(std::vector<int>(15, 1), std::vector<std::string>(15, "x")));
  WriteRaw("../4D/Pisar_A.VX2", Header("Další", "ADV 01500"));
  const rules::StablesComparison c = rules::CompareStables(silent, "");
  ASSERT_EQ(c.stables.size(), 2u);
  EXPECT_EQ(c.stables[0].name, Cp("Čtvrťáci"));
  EXPECT_EQ(c.stables[0].lessonsPerTypist, 12);
  EXPECT_EQ(c.stables[0].pointsPerLesson, 100);
  EXPECT_EQ(c.stables[1].lessonsPerTypist, 15);
  EXPECT_EQ(c.stables[1].pointsPerLesson, 100);
  EXPECT_TRUE(Exists((root_ / "4C" / "Cvic_idx.VX2").string()));
  EXPECT_FALSE(Exists((root_ / "start" / "Cvic_idx.VX2").string()));
  EXPECT_EQ(fs::current_path(), root_ / "start");
}

TEST_F(StablesTest, EqualPointsKeepFileOrderAndEmptyStablesScoreNothing) {
  Stables({"../X Prázdná", "../Y První", "../Z Druhá"});
  TenLessonIndex("");
  MakeDir((root_ / "X").string());
  WriteRaw("../Y/Pisar_A.VX2", Header("A") + Points(120));
  WriteRaw("../Z/Pisar_A.VX2", Header("B") + Points(60) + Points(180));
  const rules::StablesComparison c = rules::CompareStables(silent, "");
  ASSERT_EQ(c.stables.size(), 3u);
  EXPECT_EQ(c.stables[0].name, Cp("První"));
  EXPECT_EQ(c.stables[1].name, Cp("Druhá"));
  EXPECT_EQ(c.stables[2].name, Cp("Prázdná"));
  EXPECT_EQ(c.stables[2].typists, 0);
  EXPECT_EQ(c.stables[2].lessonsPerTypist, 0);
  EXPECT_EQ(c.stables[2].pointsPerLesson, 0);
}

TEST_F(StablesTest, AnEmptyStablesFileListsNoStable) {
  WriteRaw("staje.vx2", "");
  const rules::StablesComparison c = rules::CompareStables(silent, "");
  EXPECT_TRUE(c.stables.empty());
  EXPECT_TRUE(c.unreachable.empty());
}

}  // namespace

namespace {

// A class set up without its course yet: listed as unreadable, the others ranked.
TEST_F(StablesTest, AStableWithoutACourseIsListedAsUnreadable) {
  Stables({"../5E Nováčci", "../4D Jiní"});
  WriteRaw("../5E/Pisar_A.VX2", Header("Nový", "ADV 01500"));
  WriteRaw("../4D/Cvic_idx.VX2", Index(std::vector<int>(15, 1), std::vector<std::string>(15, "x")));
  WriteRaw("../4D/Pisar_A.VX2", Header("Další", "ADV 01500"));
  const rules::StablesComparison c = rules::CompareStables(silent, "");
  ASSERT_EQ(c.stables.size(), 1u);
  EXPECT_EQ(c.stables[0].name, Cp("Jiní"));
  EXPECT_EQ(c.unreadable, std::vector<std::string>{Cp("../5E Nováčci")});
  EXPECT_EQ(fs::current_path(), root_ / "start");

  ShowScreen("");
  ExpectLine(5, " 1.", "Jiní", " 1", " 15", "100");
  EXPECT_EQ(Text(8, 6, 7), "Nováčci");
  EXPECT_EQ(Text(45, 6, 18), "kurz nelze přečíst");
  EXPECT_EQ(Names((root_ / "5E").string()), std::vector<std::string>{"Pisar_A.VX2"});
}

}  // namespace
