#include "shell/login.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "course_data/typist_record.h"
#include "platform/cp852.h"
#include "platform/dos_record_file.h"
#include "screen_kit/progress_screen.h"
#include "shell/main_screen.h"
#include "shell/quit_dialog.h"
#include "tests/login/login_fixture.h"
#include "tests/support/screen_look.h"

namespace {

using platform::Cp;

// The character codes of n cells from (col,row): the bytes the program
// wrote, whatever font shows them.
std::string Codes(const platform::Platform& p, int col, int row, int n) {
  std::string codes;
  for (int c = col; c < col + n; ++c) codes += static_cast<char>(p.screen.ReadCell(c, row).ch);
  return codes;
}

struct Slot {
  int row, name, estimate, lessons;
};
Slot SlotAt(int i) { return i < 10 ? Slot{i + 8, 11, 25, 34} : Slot{i - 2, 49, 63, 72}; }

const std::string kFreeLabel = " \x10 volno \x11";

void ExpectFree(const platform::Platform& p, int i) {
  const Slot s = SlotAt(i);
  EXPECT_EQ(Codes(p, s.name - 1, s.row, 10), kFreeLabel) << "slot " << static_cast<char>('A' + i);
  EXPECT_EQ(p.screen.ReadCell(s.name, s.row).attr & 0x0F, 8);
  EXPECT_EQ(Codes(p, s.estimate, s.row, 4), "????");
  EXPECT_EQ(Codes(p, s.lessons, s.row, 3), "???");
}

TEST_F(LoginTest, EmptyDirectoryOffersEverySlotAndASmallLetterCreatesATypist) {
  // Keys other than A to T are passed over: a digit, U, an arrow.
  p.Press('1').Press('u').Extended(72).Press('c');
  Keys("Eva");
  Enter();
  Keys("abc");
  Enter();
  Keys("abc");
  Enter();
  ASSERT_TRUE(RunLogin());

  for (int i = 0; i < shell::kSlotCount; ++i)
    if (i != 2) ExpectFree(p, i);
  EXPECT_EQ(p.TextAt(48, 22, 1), "C");
  EXPECT_EQ(Names(root_.string()), (std::vector<std::string>{"Cvic_idx.VX2", "Pisar_C.VX2"}));
  const std::string stored = course_data::ScramblePassword("abc");
  EXPECT_NE(stored, "abc");
  EXPECT_EQ(ReadRaw("Pisar_C.VX2"), CrLf({"Eva", stored, kToday}));
  EXPECT_EQ(t.typistLetter, 'C');
  EXPECT_EQ(t.typistName, "Eva");
  EXPECT_EQ(t.lesson.lessonNo, 0);
  EXPECT_EQ(t.estimateMonth, 0);
  EXPECT_FALSE(t.analysisAvailable);
}

TEST_F(LoginTest, SlotTableShowsNameEstimateAndLessonsPassed) {
  WriteRaw("Pisar_A.VX2", Record("Adam", "a", " 1.  9. 26"));
  WriteRaw("Pisar_B.VX2", Record("Bohuslava Nová", "b", " 1.  9. 26", Blocks(10)));
  WriteRaw("Pisar_C.VX2", Record("Cyril", "c", kToday, Blocks(3)));
  WriteRaw("Pisar_D.VX2", Record("Dana", "d", " 1.  9. 26", Blocks(5)));
  // Written by hand in small letters: the same slot.
  WriteRaw("pisar_e.vx2", Record("Ema", "e", " 1.  9. 26", Blocks(2)));
  WriteRaw("Pisar_T.VX2", Record("Tomáš", "t", " 1.  9. 26", Blocks(5)));
  shell::DrawLoginScreen(p);
  const shell::SlotStates taken = shell::ScanSlots(t);

  struct Row {
    int slot;
    std::string name, estimate, lessons;
  };
  const std::vector<Row> rows = {
      {0, "Adam", "????", "000"},       // nothing done yet
      {1, "Bohuslava", "yup!", "010"},  // everything done; the name cut to nine
      {2, "Cyril", "????", "003"},      // started today
      {3, "Dana", "\xF6 4'27", "005"},  // half the text in 121 days
      {4, "Ema", "\xF6 4'28", "002"},  // a year and four months
      {19, Cp("Tomáš"), "\xF6 4'27", "005"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const Slot s = SlotAt(r.slot);
    EXPECT_EQ(taken[r.slot], shell::SlotState::kTaken);
    EXPECT_EQ(Codes(p, s.name, s.row, static_cast<int>(r.name.size()) + 1), r.name + " ");
    // The month form starts one column left of the others.
    const int col = r.estimate[0] == '\xF6' ? s.estimate - 1 : s.estimate;
    EXPECT_EQ(Codes(p, col, s.row, static_cast<int>(r.estimate.size())), r.estimate);
    EXPECT_EQ(Codes(p, s.lessons, s.row, 3), r.lessons);
    EXPECT_EQ(p.screen.ReadCell(s.lessons, s.row).attr & 0x0F, 0);
  }
  for (int i = 5; i < 19; ++i) {
    EXPECT_EQ(taken[i], shell::SlotState::kFree);
    ExpectFree(p, i);
  }
  // The static parts: letters in their columns, the prompt's key box.
  EXPECT_EQ(Codes(p, 6, 8, 1) + Codes(p, 6, 17, 1) + Codes(p, 44, 8, 1) + Codes(p, 44, 17, 1), "AJKT");
  EXPECT_EQ(p.TextAt(5, 6, 34), " # │    Jméno    │ Hotovo │ Lekce ");
  EXPECT_EQ(p.TextAt(56, 22, 7), " Heslo:");
}

TEST_F(LoginTest, EightCharacterPasswordEndsOnItsEighthKey) {
  const std::string record = Record("Adam", "12345678", " 1.  9. 26", Blocks(5));
  WriteRaw("Pisar_A.VX2", record);
  p.Press('a');
  Keys("12345678");
  p.Press('x');  // not read: the entry ended without Enter
  ASSERT_TRUE(RunLogin());
  EXPECT_EQ(p.KeysLeft(), 1u);
  EXPECT_EQ(t.typistLetter, 'A');
  EXPECT_EQ(t.typistName, "Adam");
  EXPECT_EQ(t.lesson.lessonNo, 5);
  EXPECT_EQ(t.estimateMonth, 4);
  EXPECT_EQ(t.estimateYear, 27);
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), record);
}

TEST_F(LoginTest, TypistWhoStartedTodayHasNoEstimateYet) {
  WriteRaw("Pisar_C.VX2", Record("Cyril", "c", kToday, Blocks(1)));
  p.Press('c');
  Keys("c");
  Enter();
  ASSERT_TRUE(RunLogin());
  EXPECT_EQ(t.lesson.lessonNo, 1);
  EXPECT_EQ(t.estimateMonth, 0);
  EXPECT_EQ(Codes(p, SlotAt(2).estimate, SlotAt(2).row, 4), "????");
  shell::DrawStatusFrame(p);
  shell::ShowStatusLine(t);
  EXPECT_EQ(p.TextAt(45, 3, 13), "vůbec netuším");
}

TEST_F(LoginTest, EmptyPasswordIsStoredEmptyAndAcceptedByEnter) {
  p.Press('B');
  Enter();  // keeps the preset name
  Enter();
  Enter();
  ASSERT_TRUE(RunLogin());
  EXPECT_EQ(ReadRaw("Pisar_B.VX2"), CrLf({Cp("Klapkáč 2"), "", kToday}));

  p.Press('b');
  Enter();
  ASSERT_TRUE(RunLogin());
  EXPECT_EQ(t.typistName, Cp("Klapkáč 2"));
}

TEST_F(LoginTest, PasswordEntryEchoesOnlyGlyphs) {
  WriteRaw("Pisar_A.VX2", Record("Adam", "tajne", " 1.  9. 26"));
  p.Press('A');
  Keys("tajxx");
  p.Press(8).Press(8);  // Backspace takes the last character and its echo
  Keys("ne");
  Enter();
  ASSERT_TRUE(RunLogin());
  // While typing, the field held only the entry's glyphs.
  for (const WaitSnapshot& w : p.waits) EXPECT_FALSE(Contains(w.screen, "taj")) << w.screen;
  EXPECT_EQ(Codes(p, 66, 22, 6), "\xBE\xBE\xBE\xBE\xBE\x02");
  EXPECT_EQ(t.typistName, "Adam");
}

// A record with an attempt line of more than twenty attempts, a closed
// block and an open attempt line at its end.
std::vector<std::string> LongHistory() {
  return {"#" + std::string(25, 'I'), "%0.91", ">142", "=0.41", "#I", "%0.20", ">220", "=0.15", "#III"};
}

TEST_F(LoginTest, PasswordChangeThroughTheOldPasswordKeepsEveryOtherLine) {
  WriteRaw("Pisar_A.VX2", Record("Adam", "old", " 1.  9. 26", LongHistory()));
  p.Press('A');
  Keys("wrong");
  Enter();
  Keys("old");
  Enter();
  Keys("new");
  Enter();
  Keys("new");
  Enter();
  ASSERT_TRUE(RunLogin());
  EXPECT_TRUE(EverShown("Změna‼"));
  EXPECT_TRUE(EverShown("(staré)"));
  EXPECT_TRUE(EverShown("(nové2)"));
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), Record("Adam", "new", " 1.  9. 26", LongHistory()));
  // No temporary file is left behind.
  EXPECT_EQ(Names(root_.string()), (std::vector<std::string>{"Cvic_idx.VX2", "Pisar_A.VX2"}));
  EXPECT_EQ(t.lesson.lessonNo, 2);
}

TEST_F(LoginTest, MismatchedNewPasswordsAskForBothCopiesAgain) {
  WriteRaw("Pisar_A.VX2", Record("Adam", "old", " 1.  9. 26"));
  p.Press('A');
  for (const char* entry : {"x", "old", "first", "second", "third", "third"}) {
    Keys(entry);
    Enter();
  }
  ASSERT_TRUE(RunLogin());
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), Record("Adam", "third", " 1.  9. 26"));
  int firstCopyPrompts = 0;
  for (const WaitSnapshot& w : p.waits) firstCopyPrompts += Contains(w.screen, "(nové1)") ? 1 : 0;
  EXPECT_GE(firstCopyPrompts, 2);
}

TEST_F(LoginTest, NewPasswordsMustMatchForANewTypistToo) {
  p.Press('D');
  Keys("Dan");
  Enter();
  for (const char* entry : {"one", "two", "ok", "ok"}) {
    Keys(entry);
    Enter();
  }
  ASSERT_TRUE(RunLogin());
  EXPECT_EQ(ReadRaw("Pisar_D.VX2"), CrLf({"Dan", course_data::ScramblePassword("ok"), kToday}));
}

TEST_F(LoginTest, SecondWrongPasswordEndsTheProgramAsAnIntrusion) {
  const std::string record = Record("Adam", "old", " 1.  9. 26", LongHistory());
  WriteRaw("Pisar_A.VX2", record);
  p.Press('A');
  Keys("bad");
  Enter();
  Keys("worse");
  Enter();
  p.Press(' ').Press(' ');  // for the exit screen
  EXPECT_FALSE(RunLogin());
  EXPECT_FALSE(run_.scriptExhausted);
  EXPECT_EQ(run_.exitCode, 0);
  EXPECT_TRUE(EverShown("Pokus o průnik"));
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), record);
}

TEST_F(LoginTest, EscAnywhereReturnsToTheSlotPromptWithoutWriting) {
  const std::string record = Record("Adam", "old", " 1.  9. 26");
  WriteRaw("Pisar_A.VX2", record);
  // Esc at the password, at the old password, at the second new copy.
  p.Press('A');
  Esc();
  p.Press('A');
  Keys("bad");
  Enter();
  Esc();
  p.Press('A');
  Keys("bad");
  Enter();
  Keys("old");
  Enter();
  Keys("new");
  Enter();
  Esc();
  // Esc at the name field of a free slot brings its free label back.
  p.Press('B');
  Keys("Bara");
  Esc();
  EXPECT_FALSE(RunLogin());
  EXPECT_TRUE(run_.scriptExhausted);
  EXPECT_EQ(ReadRaw("Pisar_A.VX2"), record);
  EXPECT_EQ(Names(root_.string()), (std::vector<std::string>{"Cvic_idx.VX2", "Pisar_A.VX2"}));
  ExpectFree(p, 1);
  EXPECT_EQ(p.TextAt(57, 21, 6), "      ");
  EXPECT_EQ(p.TextAt(57, 23, 7), "       ");
}

TEST_F(LoginTest, EmptyNameCreatesNoRecord) {
  p.Press('C');
  for (int i = 0; i < 9; ++i) p.Press(8);  // clears the preset name
  Enter();
  Keys("pw");
  Enter();
  Keys("pw");
  Enter();
  EXPECT_FALSE(RunLogin());
  EXPECT_TRUE(run_.scriptExhausted);
  EXPECT_EQ(Names(root_.string()), std::vector<std::string>{"Cvic_idx.VX2"});
  ExpectFree(p, 2);
}

TEST_F(LoginTest, EscAtTheSlotPromptAsksToQuitAndNPutsTheScreenBack) {
  WriteRaw("Pisar_A.VX2", Record("Adam", "old", " 1.  9. 26"));
  shell::DrawLoginScreen(p);
  const shell::SlotStates taken = shell::ScanSlots(t);
  Esc();
  p.Press('n');
  run_ = platform::RunHeadless(p, [&](platform::HeadlessPlatform&) {
    shell::LoginTypist(t, taken);
    return 0;
  });
  ASSERT_TRUE(run_.scriptExhausted);
  ASSERT_GE(p.waits.size(), 3u);
  const std::string& dialog = p.waits[1].screen;
  bool asked = false;
  for (const auto& message : shell::QuitMessages()) asked = asked || Contains(dialog, std::string(message[1]));
  EXPECT_TRUE(asked) << dialog;
  // Back at the prompt, the screen is the one before Esc.
  EXPECT_EQ(p.waits.back().screen, p.waits.front().screen);
}

TEST_F(LoginTest, QuitDialogEndsTheProgramOnItsYesKeys) {
  for (uint8_t yes : {uint8_t{'a'}, uint8_t{'Y'}, uint8_t{'z'}, uint8_t{13}, uint8_t{127}}) {
    SCOPED_TRACE(static_cast<int>(yes));
    RecordingPlatform q;
    q.screen.TextBackground(7);
    q.Press(27).Press('x').Press(yes).Press(' ').Press(' ');
    shell::Tutor u(q);
    u.exercises = t.exercises;
    bool returned = false;
    const platform::HeadlessRun run = platform::RunHeadless(q, [&](platform::HeadlessPlatform&) {
      shell::LogIn(u);
      returned = true;
      return 0;
    });
    EXPECT_FALSE(returned);
    EXPECT_FALSE(run.scriptExhausted);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(q.EverShown("Řádné ukončení programu"));
  }
}

TEST_F(LoginTest, DeletingATypistEntersTheHallOfFameUntilItIsWrittenThenRemovesTheFiles) {
  WriteRaw("Pisar_A.VX2", Record("Adam", "old", " 1.  9. 26", Blocks(2)));
  WriteRaw("Pisar_As.VX2", "slabiny\r\n");
  WriteRaw("Pisar_A$.VX2", "resty");
  WriteRaw("Pisar_B.VX2", Record("Bara", "b", " 1.  9. 26"));
  t.typistLetter = 'A';
  t.lessonKind = 'R';
  int shown = 0;
  t.steps.showHallOfFame = [&](shell::Tutor& tt) {
    // The record is still there while its total is entered; the first
    // write meets another workstation.
    EXPECT_TRUE(Exists(course_data::RecordFileName(tt.typistLetter)));
    EXPECT_EQ(tt.lessonKind, 'R');
    tt.hallOfFameHeldElsewhere = ++shown == 1;
  };
  shell::DeleteTypist(t);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(t.commandDone);
  EXPECT_EQ(Names(root_.string()), (std::vector<std::string>{"Cvic_idx.VX2", "Pisar_B.VX2"}));

  // Side files that are not there are no error.
  WriteRaw("Pisar_B.VX2", Record("Bara", "b", " 1.  9. 26"));
  t.typistLetter = 'B';
  shell::DeleteTypist(t);
  EXPECT_EQ(Names(root_.string()), std::vector<std::string>{"Cvic_idx.VX2"});
}

// A classmate's login holds the record for a moment while it reads the
// header: the deletion waits with the collision notice instead of ending.
TEST_F(LoginTest, DeletingATypistWaitsForARecordAnotherWorkstationReads) {
  WriteRaw("Pisar_A.VX2", Record("Adam", "old", " 1.  9. 26"));
  WriteRaw("Pisar_B.VX2", Record("Bara", "b", " 1.  9. 26"));
  t.typistLetter = 'A';
  std::thread classmate;
  t.steps.showHallOfFame = [&](shell::Tutor&) {
    auto held = std::make_shared<platform::dos::RecordFile>(".\\Pisar_A.VX2", 1);
    held->ResetReadOnly();
    classmate = std::thread([held]() mutable {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      held.reset();
    });
  };
  const int64_t before = p.NowMs();
  EXPECT_NO_THROW(shell::DeleteTypist(t));
  classmate.join();
  EXPECT_GE(p.NowMs() - before, kit::kCollisionNoticeMs);
  EXPECT_EQ(Names(root_.string()), (std::vector<std::string>{"Cvic_idx.VX2", "Pisar_B.VX2"}));
}

TEST_F(LoginTest, TheScreenLooks) {
  shell::DrawLoginScreen(p);
  constexpr uint8_t kLight = 0x7F, kDark = 0x78;
  // Raised boxes first, then the sunken ones.
  const FrameLook frames[] = {{4, 2, 77, 4, kLight, kDark},    {4, 5, 39, 19, kLight, kDark},
                              {42, 5, 77, 19, kLight, kDark},  {4, 20, 52, 24, kLight, kDark},
                              {55, 20, 77, 24, kLight, kDark}, {2, 1, 79, 25, kDark, kLight},
                              {5, 7, 7, 18, kDark, kLight},    {43, 7, 45, 18, kDark, kLight},
                              {9, 7, 21, 18, kDark, kLight},   {47, 7, 59, 18, kDark, kLight},
                              {23, 7, 30, 18, kDark, kLight},  {61, 7, 68, 18, kDark, kLight},
                              {32, 7, 38, 18, kDark, kLight},  {70, 7, 76, 18, kDark, kLight},
                              {46, 21, 50, 23, kDark, kLight}, {64, 21, 75, 23, kDark, kLight}};
  for (const FrameLook& f : frames) EXPECT_TRUE(HasFrame(p.screen, f));
  EXPECT_TRUE(HasText(p.screen, 5, 3, Cp("  Jednotlivé identifikace"), 0x70));
  EXPECT_TRUE(HasText(p.screen, 6, 8, "A", 0x70));
  EXPECT_TRUE(HasText(p.screen, 44, 17, "T", 0x70));
  EXPECT_TRUE(HasText(p.screen, 5, 21, Cp("  Vyberte si svou identifikaci  "), 0x70));
  EXPECT_TRUE(HasText(p.screen, 37, 21, Cp("(nového"), 0x78));
  EXPECT_TRUE(HasText(p.screen, 56, 22, Cp(" Heslo:"), 0x70));
}

}  // namespace
