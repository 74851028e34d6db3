// The class in real terminals: the real programs in tmux, on a school
// directory that holds the configuration, the stables file and the hall of
// fame, with one directory per class below it (3A, 3B).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "course_data/configuration.h"
#include "course_data/hall_of_fame.h"
#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "tests/classroom/pupil_script.h"
#include "tests/support/course_files.h"
#include "tests/support/recording_platform.h"
#include "tests/support/temp_dir.h"
#include "tests/support/tmux.h"

namespace {

namespace fs = std::filesystem;
using platform::Cp;

constexpr int kScreenMs = 20000;  // generous: a loaded machine draws slowly

bool Shows(const TmuxSession& tmux, const std::string& text) { return Contains(tmux.Pane(), text); }

class ClassroomTerminalTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
#if !defined(TUTOR_BINARY) || !defined(SROVNEJ_PROGRAM) || !defined(VX2PATCH_PROGRAM)
    GTEST_SKIP() << "the programs are not built";
#else
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
#endif
  }
  static void PrepareClass(const fs::path& dir, const std::string& course) {
    fs::create_directories(dir);
    WriteRaw((dir / "Cviceni.VX2").string(), course);
    fs::copy_file(fs::path(VX_SOURCE_DIR) / "data" / "standardní", dir / "standardní");
  }
  // Up to the login screen of a tutor just started in the school directory.
  static void StartTutor(const TmuxSession& tmux, const std::string& classDir) {
    ASSERT_TRUE(tmux.WaitFor("$", kScreenMs));
    tmux.Keys(ShellQuoted(std::string(TUTOR_BINARY) + " " + classDir + " NOTEST; echo rc=$?") + " Enter");
    ASSERT_TRUE(tmux.PassIntroScreens(kScreenMs));
    ASSERT_TRUE(tmux.WaitFor("Jednotlivé identifikace", kScreenMs)) << tmux.Pane();
    ASSERT_TRUE(tmux.WaitFor("volno", kScreenMs)) << tmux.Pane();
  }
  // Esc at the login, yes to its question (a diamond in the slot box), the
  // two exit screens.
  static void QuitFromLogin(const TmuxSession& tmux) {
    tmux.Keys("Escape");
    ASSERT_TRUE(tmux.WaitFor("│ ◆ │", kScreenMs)) << tmux.Pane();
    tmux.Type("a");
    ASSERT_TRUE(tmux.WaitFor("Řádné ukončení programu", kScreenMs)) << tmux.Pane();
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitFor("barvitko", kScreenMs)) << tmux.Pane();
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitFor("rc=0", kScreenMs)) << tmux.Pane();
  }
};

// The teacher's first start in an empty class directory with the bundled
// course: the configuration is created, the index built with its progress
// screen (seen in what the terminal was sent), and a second start only
// loads it.
TEST_F(ClassroomTerminalTest, TheTeachersFirstStartBuildsTheIndexOfTheBundledCourse) {
  fs::create_directories("3A");
  fs::copy_file(fs::path(VX_SOURCE_DIR) / "data" / "Cviceni.VX2", "3A/Cviceni.VX2");
  fs::copy_file(fs::path(VX_SOURCE_DIR) / "data" / "standardní", "3A/standardní");
  const std::string sent = (root_ / "sent.log").string();
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE("start " + std::to_string(start));
    TmuxSession tmux(root_.string(), "classroom-teacher");
    tmux.Cmd("pipe-pane " + ShellQuoted("cat > " + ShellQuoted(sent)));
    StartTutor(tmux, "3A");
    QuitFromLogin(tmux);
    tmux.Cmd("pipe-pane");
    const std::string bytes = ReadRaw(sent);
    EXPECT_EQ(Contains(bytes, "index se sestavuje jen jednou"), start == 1);
    if (start == 1) {
      // The bar grows to its 76 cells before the login screen comes.
      const size_t from = bytes.find("index se sestavuje"), to = bytes.find("Jednotlivé identifikace");
      ASSERT_LT(from, to);
      size_t cells = 0;
      for (size_t at = bytes.find("▄", from); at < to; at = bytes.find("▄", at + 1)) ++cells;
      EXPECT_GE(cells, 76u);
    }
    // One configuration for the school, the index beside the course.
    EXPECT_EQ(Names("."), (std::vector<std::string>{"3A", "Setup.VX2", "sent.log"}));
    EXPECT_EQ(Names("3A"), (std::vector<std::string>{"Cvic_idx.VX2", "Cviceni.VX2", "standardní"}));
    EXPECT_EQ(ReadRaw("3A/Cvic_idx.VX2").rfind(kIndexHeader, 0), 0u);
    std::string defaults;
    for (const std::string& line : course_data::DefaultSetupLines()) defaults += line + "\r\n";
    EXPECT_EQ(ReadRaw("Setup.VX2"), defaults);
  }
}

// Types at several workstations side by side, one key at each in turn, as
// people type ('\r' is Enter, '\b' Backspace).
void TypeInTurns(const std::vector<const TmuxSession*>& sessions, const std::vector<std::string>& texts, int gapMs) {
  size_t longest = 0;
  for (const std::string& t : texts) longest = std::max(longest, t.size());
  for (size_t i = 0; i < longest; ++i)
    for (size_t k = 0; k < sessions.size(); ++k) {
      if (i >= texts[k].size()) continue;
      const char c = texts[k][i];
      const std::string key = c == '\r'   ? std::string("Enter")
                              : c == '\b' ? std::string("BSpace")
                                          : "-l " + ShellQuoted(std::string(1, c));
      sessions[k]->Cmd("send-keys " + key);
      std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    }
}

// Two pupils at two workstations of class 3A at the same time; class 3B
// has a pupil of its own. Both take a slot and pass lesson 1, typing key by
// key side by side; one passes lesson 2, the other fails it and deletes the
// slot; the ranking, the stables comparison and the hall of fame show them.
// Then the teacher aligns the class with srovnej and runs vx2patch.
TEST_F(ClassroomTerminalTest, TwoPupilsRankingStablesHallOfFameAndTheUtilities) {
  PrepareClass("3A", classroom::ShortCourse());
  PrepareClass("3B", classroom::ShortCourse());
  WriteRaw("staje.vx2", Cp("3A Třída 3.A\r\n3B Třída 3.B\r\n"));
  course_data::HallOfFameList low;
  for (int i = 0; i < course_data::kHallOfFamePlaces; ++i)
    low[i] = {"Old" + std::to_string(i + 1), static_cast<uint16_t>(course_data::kHallOfFamePlaces - i)};
  WriteRaw("HOF.VX2", course_data::EncodeHallOfFame(low));
  {
    // Class 3B's pupil, at a headless workstation of that class.
    fs::current_path("3B");
    const classroom::PupilOutcome jana = classroom::RunPupil({'A', "Jana", false, false});
    fs::current_path(root_);
    ASSERT_EQ(jana.exitCode, 0) << jana.trouble;
    ASSERT_TRUE(jana.finished) << jana.trouble;
  }

  TmuxSession eva(root_.string(), "classroom-eva"), petr(root_.string(), "classroom-petr");
  StartTutor(eva, "3A");
  StartTutor(petr, "3A");
  eva.Type("a");
  ASSERT_TRUE(eva.WaitFor("Klapkáč 2", kScreenMs)) << eva.Pane();
  petr.Type("b");
  ASSERT_TRUE(petr.WaitFor("Klapkáč 2", kScreenMs)) << petr.Pane();
  eva.Type("Eva\rabc\rabc\r");
  petr.Type("Petr\rxyz\rxyz\r");
  for (const TmuxSession* t : {&eva, &petr}) {
    ASSERT_TRUE(t->WaitFor("% chyb", kScreenMs)) << t->Pane();
    t->Keys("Space");
    ASSERT_TRUE(t->WaitFor("Zvolte si některou", kScreenMs)) << t->Pane();
  }

  // Lesson 1 at both workstations at once, then the verdicts.
  auto lesson = [&](const std::vector<std::string>& typing) {
    for (const TmuxSession* t : {&eva, &petr}) {
      t->Type("da");
      ASSERT_TRUE(t->WaitFor("STATUS:", kScreenMs)) << t->Pane();
      t->Keys("Enter");
      ASSERT_TRUE(t->WaitFor("Zbývá:", kScreenMs)) << t->Pane();
    }
    TypeInTurns({&eva, &petr}, typing, 60);
    for (const TmuxSession* t : {&eva, &petr}) {
      ASSERT_TRUE(t->WaitFor("Na základě celkové analýzy", kScreenMs)) << t->Pane();
      t->Keys("Enter");
      ASSERT_TRUE(t->WaitFor("USPĚL(A)", kScreenMs)) << t->Pane();
    }
  };
  lesson({"fff jjj\rddd kkk\r", "fff jjj\rddd kkk\r"});
  for (const TmuxSession* t : {&eva, &petr}) EXPECT_FALSE(Shows(*t, "NEUSPĚL(A)")) << t->Pane();
  auto toMenu = [&](const TmuxSession& t) {
    for (int i = 0; i < 4 && !Shows(t, "Zvolte si některou"); ++i) {
      t.Keys("Space");
      t.WaitFor("Zvolte si některou", 1500);
    }
    ASSERT_TRUE(t.WaitFor("Zvolte si některou", kScreenMs)) << t.Pane();
  };
  toMenu(eva);
  toMenu(petr);
  // The ranking of lesson 1 again: both pupils of the class.
  eva.Type("ca");
  ASSERT_TRUE(eva.WaitFor("POŘADÍ PO LEKCI  1", kScreenMs)) << eva.Pane();
  EXPECT_TRUE(eva.WaitFor("Eva", kScreenMs)) << eva.Pane();
  EXPECT_TRUE(eva.WaitFor("Petr", kScreenMs)) << eva.Pane();
  toMenu(eva);

  // Lesson 2: Eva types it right, Petr with three errors put right.
  lesson({"fjf jfj\rdkd kdk\rfdk jkd\r", "fx\bjf jfj\rdkd kx\bdk\rfx\bdk jkd\r"});
  EXPECT_FALSE(Shows(eva, "NEUSPĚL(A)")) << eva.Pane();
  EXPECT_TRUE(Shows(petr, "NEUSPĚL(A)")) << petr.Pane();
  // The ranking of lesson 2 holds only Eva.
  EXPECT_TRUE(Shows(eva, "POŘADÍ PO LEKCI  2")) << eva.Pane();
  EXPECT_FALSE(Shows(eva, "Petr")) << eva.Pane();
  toMenu(eva);
  toMenu(petr);

  // The stables: both classes, Jana's 3B too.
  eva.Type("pa");
  ASSERT_TRUE(eva.WaitFor("Název stáje", kScreenMs)) << eva.Pane();
  EXPECT_TRUE(eva.WaitFor("3.A", kScreenMs)) << eva.Pane();
  EXPECT_TRUE(eva.WaitFor("Třída 3.B", kScreenMs)) << eva.Pane();
  toMenu(eva);

  // Petr deletes his slot: his total enters the school's hall of fame.
  const std::string beforeDeletion = ReadRaw("HOF.VX2");
  petr.Type("ra");
  ASSERT_TRUE(petr.WaitFor("to zasekl(a)", kScreenMs)) << petr.Pane();
  petr.Keys("Space");
  ASSERT_TRUE(petr.WaitFor("Jednotlivé identifikace", kScreenMs)) << petr.Pane();
  EXPECT_FALSE(Exists("3A/Pisar_B.VX2"));
  course_data::HallOfFameList hall;
  ASSERT_EQ(course_data::TryReadHallOfFame("HOF.VX2", hall), 0);
  EXPECT_NE(ReadRaw("HOF.VX2"), beforeDeletion);
  EXPECT_EQ(hall[0].holderName.substr(0, 4), "Petr");
  QuitFromLogin(petr);
  // The hall of fame at the other workstation shows him.
  eva.Type("va");
  ASSERT_TRUE(eva.WaitFor("Petr", kScreenMs)) << eva.Pane();
  toMenu(eva);
  eva.Type("ka");
  ASSERT_TRUE(eva.WaitFor("Řádné ukončení programu", kScreenMs)) << eva.Pane();
  eva.Keys("Enter");
  ASSERT_TRUE(eva.WaitFor("barvitko", kScreenMs)) << eva.Pane();
  eva.Keys("Enter");
  ASSERT_TRUE(eva.WaitFor("rc=0", kScreenMs)) << eva.Pane();

  // srovnej cuts Eva's record back to lesson 1, the class's common lesson.
  const course_data::RecordText record = course_data::ParseRecordText(ReadRaw("3A/Pisar_A.VX2"));
  ASSERT_EQ(course_data::LessonsPassed(record, 10), 2) << ReadRaw("3A/Pisar_A.VX2");
  const std::string firstLesson =
      course_data::JoinRecordLines({record.lines.begin(), record.lines.begin() + 7}, true);
  eva.Keys("clear Enter");
  eva.Keys(ShellQuoted(std::string(SROVNEJ_PROGRAM) + " 3A 1; echo rc=$?") + " Enter");
  ASSERT_TRUE(eva.WaitFor("- Pisar_A.vx2: prebyvajici lekce (1)", kScreenMs)) << eva.Pane();
  ASSERT_TRUE(eva.WaitFor("Mam to srovnat", kScreenMs)) << eva.Pane();
  eva.Type("a\r");
  ASSERT_TRUE(eva.WaitFor("rc=0", kScreenMs)) << eva.Pane();
  EXPECT_EQ(ReadRaw("3A/Pisar_A.VX2"), firstLesson);

  // vx2patch over the school: both classes through the stables file; the
  // records are in today's form already and stay as they are.
  const std::string evaRecord = ReadRaw("3A/Pisar_A.VX2"), janaRecord = ReadRaw("3B/Pisar_A.VX2");
  eva.Keys("clear Enter");
  eva.Keys(ShellQuoted(std::string(VX2PATCH_PROGRAM) + "; echo rc=$?") + " Enter");
  ASSERT_TRUE(eva.WaitFor("rc=0", kScreenMs)) << eva.Pane();
  EXPECT_TRUE(Shows(eva, "=== Recursing staje.vx2 ===")) << eva.Pane();
  EXPECT_EQ(ReadRaw("3A/Pisar_A.VX2"), evaRecord);
  EXPECT_EQ(ReadRaw("3B/Pisar_A.VX2"), janaRecord);
  for (const char* dir : {".", "3A", "3B"})
    for (const std::string& name : Names(dir)) EXPECT_EQ(name.find('$'), std::string::npos) << dir << "/" << name;
}

// Keys that reach the terminal in one write (a paste, SSH, a fast typist)
// are typed keys at every prompt: a slot letter and Enter, a whole
// password with its Enter, the menu letter, its confirmation and the
// status screen's Enter, each line of the lesson with the Enter after it.
TEST_F(ClassroomTerminalTest, KeysThatArriveInOneWriteAreAllTyped) {
  PrepareClass("3A", classroom::ShortCourse());
  {
    TmuxSession pupil(root_.string(), "classroom-burst");
    StartTutor(pupil, "3A");
    pupil.Burst("a\r");  // the slot, and the offered name as it stands
    ASSERT_TRUE(pupil.WaitFor("(nové1)", kScreenMs)) << pupil.Pane();
    pupil.Burst("heslo1\r");
    ASSERT_TRUE(pupil.WaitFor("(nové2)", kScreenMs)) << pupil.Pane();
    pupil.Burst("heslo1\r");
    ASSERT_TRUE(pupil.WaitFor("% chyb", kScreenMs)) << pupil.Pane();
    course_data::RecordHeader header;
    ASSERT_EQ(course_data::TryReadRecordHeader("3A/Pisar_A.VX2", 10, header), 0);
    EXPECT_EQ(header.typistName, Cp("Klapkáč 2"));
    EXPECT_EQ(header.storedPassword, course_data::ScramblePassword("heslo1"));
    pupil.Keys("Space");
    ASSERT_TRUE(pupil.WaitFor("Zvolte si některou", kScreenMs)) << pupil.Pane();

    pupil.Burst("da\r");
    ASSERT_TRUE(pupil.WaitFor("Zbývá:", kScreenMs)) << pupil.Pane();
    pupil.Burst("fff jjj\r");
    pupil.Burst("ddd kkk\r");
    ASSERT_TRUE(pupil.WaitFor("Na základě celkové analýzy", kScreenMs)) << pupil.Pane();
    // The attempt is recorded after the header's three lines, passed or not.
    const std::string record = ReadRaw("3A/Pisar_A.VX2");
    EXPECT_GT(course_data::ParseRecordText(record).lines.size(), 3u) << record;
  }
  // The next start: the password of the slot taken, in one write.
  TmuxSession pupil(root_.string(), "classroom-burst-again");
  StartTutor(pupil, "3A");
  pupil.Burst("a");
  ASSERT_TRUE(pupil.WaitFor("│ A │", kScreenMs)) << pupil.Pane();
  pupil.Burst("heslo1\r");
  ASSERT_TRUE(pupil.WaitFor("% chyb", kScreenMs)) << pupil.Pane();
  EXPECT_FALSE(Shows(pupil, "(staré)")) << pupil.Pane();
}

// Keys pressed while the collision notice stands for its second are
// dropped, as on the PC: the slot prompt that follows waits for a new key.
TEST_F(ClassroomTerminalTest, KeysPressedDuringTheCollisionNoticeAreDropped) {
  PrepareClass("3A", classroom::ShortCourse());
  ASSERT_TRUE(course_data::CreateRecord("3A/Pisar_A.VX2", "Eva", course_data::ScramblePassword("abc"), " 1. 12. 2026"));
  TmuxSession pupil(root_.string(), "classroom-held");
  StartTutor(pupil, "3A");
  ASSERT_TRUE(pupil.WaitFor("Eva", kScreenMs)) << pupil.Pane();
  {
    // Another workstation holds the record for writing.
    const int fd = ::open("3A/Pisar_A.VX2", O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &whole), 0);
    pupil.Burst("a");
    const bool noticed = pupil.WaitFor("*kolize*", kScreenMs);
    pupil.Burst("b\r");
    close(fd);  // before the notice ends, so that the login finds the record again
    ASSERT_TRUE(noticed) << pupil.Pane();
  }
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kScreenMs);
  while (Shows(pupil, "*kolize*") && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  ASSERT_TRUE(pupil.WaitFor("Jednotlivé identifikace", kScreenMs)) << pupil.Pane();
  pupil.Type("a");
  ASSERT_TRUE(pupil.WaitFor("│ A │", kScreenMs)) << pupil.Pane();
  pupil.Burst("abc\r");
  ASSERT_TRUE(pupil.WaitFor("% chyb", kScreenMs)) << pupil.Pane();
  EXPECT_TRUE(Shows(pupil, "Eva")) << pupil.Pane();
  EXPECT_FALSE(Exists("3A/Pisar_B.VX2"));
}

}  // namespace
