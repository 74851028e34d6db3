/*
 * Drives the lesson chooser and the lesson number field with scripted keys on the headless
 * platform, then checks the lesson returned and the characters and colours left on the screen. A
 * page has three columns of 20 rows; index 0 is the way back to the menu, index i on page 1 is
 * lesson i and on page 2 lesson 59 + i. The number handed in is that of the last lesson passed,
 * and the choice reaches at most one further, within the course. Keys must be queued before the
 * call that reads them, and a script that runs dry throws, which the tests use to look at a page
 * still open.
 */
#include "own_texts/lesson_chooser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/headless/headless.h"
#include "tests/support/course_files.h"
#include "tests/support/screen_look.h"
#include "tests/support/temp_dir.h"

namespace {

// Scan codes for p.Extended. The same numbers sent through Press would be characters: 72 is 'H'
// there, not the Up key.
enum : uint8_t { kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80, kPgDn = 81 };
constexpr uint8_t kCtrlPgDn = 118, kCtrlPgUp = 132;

// The platform is shared by all calls within one test, so the screen of the last call stays
// readable and keys left unread go to the next call.
class LessonChooserTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    std::vector<int> counts;
    std::vector<std::string> titles;
    // 140 lessons are enough for a second page, which starts at lesson 60. The titles are longer
    // than an entry, so the tests also see them cut to 19 characters, number included.
    for (int i = 1; i <= 140; ++i) {
      counts.push_back(3);
      titles.push_back("Titul " + std::to_string(i) + " a dost dlouhy");
    }
    WriteRaw("Cvic_idx.VX2", Index(counts, titles));
    library.indexPath = ".\\Cvic_idx.VX2";
    library.lessonCount = 140;
  }
  // The chooser's result: the lesson chosen, or -1 for none.
  int Choose(int lessonNo) {
    uint8_t n = static_cast<uint8_t>(lessonNo);
    own_texts::LessonChoice choice{library, recommended};
    // The number counts only when the chooser reports a choice; -1 cannot be mixed up with a
    // lesson, as n is unsigned.
    return own_texts::ChooseLesson(p, choice, n) ? n : -1;
  }
  // Runs the chooser until it waits for a key the script does not have.
  void Browse(int lessonNo) {
    // The exception leaves the chooser without Enter or Esc, so the page and its bar stay on the
    // screen as the last key left them.
    EXPECT_THROW(Choose(lessonNo), platform::ScriptExhausted);
  }
  // Types into the number field and presses Enter, after any keys the test has queued before.
  // Returns the number as the command leaves it: the chosen lesson, or lessonNo unchanged after a
  // refusal.
  int Field(const std::string& typed, int lessonNo, bool& done) {
    uint8_t n = static_cast<uint8_t>(lessonNo);
    p.Type(typed).Press(13);
    own_texts::LessonChoice choice{library, recommended};
    own_texts::RepeatLessonCommand(p, choice, n, done);
    return n;
  }
  // True if all 22 columns from col have the colour, which is the inside of a column's frame: 3 to
  // 24 between the borders at 2 and 25. The default is the bar on an entry that does not blink.
  bool BarAt(int col, int row, uint8_t attr = 0x0F) {
    for (int c = col; c < col + 22; ++c)
      if (p.AttrAt(c, row) != attr) return false;
    return true;
  }

  platform::HeadlessPlatform p;
  course_data::ExerciseLibrary library;
  // The lesson that blinks; with 0 the way back blinks instead.
  int recommended = 0;
};

TEST_F(LessonChooserTest, NoLessonPassedShowsTheWayBackAndLesson1) {
  p.Extended(kEnd);
  Browse(0);
  EXPECT_EQ(p.TextAt(4, 5, 20), "*NÁVRAT DO HL. MENU*");
  EXPECT_EQ(p.TextAt(4, 6, 19), "001. Titul 1 a dost");
  EXPECT_EQ(p.TextAt(4, 7, 19), std::string(19, ' '));
  EXPECT_TRUE(BarAt(3, 6));  // End went to lesson 1
  EXPECT_EQ(p.TextAt(66, 2, 12), " Stránka 1/1");
  // Nothing recommended: the way back blinks.
  EXPECT_EQ(p.AttrAt(4, 5) & 0x80, 0x80);

  p.Press(27);
  EXPECT_EQ(Choose(0), -1);
  bool done = false;
  // With nothing passed only lesson 1 is open, so 2 is refused: the number stays 0 and the field
  // shows question marks.
  EXPECT_EQ(Field("2", 0, done), 0);
  EXPECT_FALSE(done);
  EXPECT_EQ(p.TextAt(47, 7, 2), "??");
  EXPECT_EQ(Field("1", 0, done), 1);
  EXPECT_TRUE(done);
  EXPECT_EQ(p.TextAt(47, 7, 2), "01");
}

TEST_F(LessonChooserTest, HelpLineNamesTheSecondPageKeysInsideItsBox) {
  p.Press(27);
  Choose(100);
  // The 58 characters fill columns 3 to 60, so a longer text would overwrite the border checked at
  // column 61.
  EXPECT_EQ(p.TextAt(3, 2, 58), " Výběr: šipky, PgUp, PgDn, Home, End, ^PgUp/-, ^PgDn/+.   ");
  EXPECT_EQ(p.TextAt(61, 2, 1), "│");
}

TEST_F(LessonChooserTest, RightOrDownFromTheBottomOfTheFirstColumn) {
  for (uint8_t key : {kRight, kDown}) {
    // Nineteen steps down from index 0 reach index 19, the bottom row. With 19 lessons passed,
    // lesson 20 is the last entry and stands alone at the top of the second column.
    for (int i = 0; i < 19; ++i) p.Extended(kDown);
    p.Extended(key);
    Browse(19);
    EXPECT_TRUE(BarAt(30, 5));
    for (int i = 0; i < 19; ++i) p.Extended(kDown);
    p.Extended(key).Press(13);
    EXPECT_EQ(Choose(19), 20);
  }
  // From lesson 1 Right goes to the only entry of the second column.
  p.Extended(kDown).Extended(kRight).Press(13);
  EXPECT_EQ(Choose(19), 20);
}

TEST_F(LessonChooserTest, KeysOfTheTable) {
  struct Case {
    const char* what;
    std::vector<uint8_t> scans;
    int lessonNo;
    int chosen;
  };
  // Each case starts on the way back, index 0. With 50 passed the last index is 51, so three PgDn
  // go 19, 39, 51. With 30 passed it is 31: Right from 19 would land on 39 and is held at 31,
  // while from 21 there is no third column to go to and the bar stays.
  const std::vector<Case> cases = {
      {"PgDn to the column's bottom", {kPgDn}, 50, 19},
      {"PgDn at the bottom goes a column right", {kPgDn, kPgDn}, 50, 39},
      {"PgDn where the column ends early", {kPgDn, kPgDn, kPgDn}, 50, 51},
      {"PgUp to the column's top", {kEnd, kPgUp}, 50, 40},
      {"PgUp at the top goes a column left", {kEnd, kPgUp, kPgUp}, 50, 20},
      {"Left", {kEnd, kLeft}, 50, 31},
      {"Right stays in the last column", {kDown, kRight, kRight, kRight}, 30, 21},
      {"Right to the last in the next column", {kPgDn, kRight}, 30, 31},
      {"Up stops at the way back", {kDown, kUp, kUp, kDown}, 30, 1},
      {"Home", {kEnd, kHome, kDown}, 30, 1},
      {"End at most the lesson after the last passed", {kEnd}, 30, 31},
      {"End on a full page", {kEnd}, 100, 59},
      {"no second page for 59 passed", {kEnd, kCtrlPgDn}, 59, 59},
  };
  for (const Case& c : cases) {
    for (uint8_t scan : c.scans) p.Extended(scan);
    p.Press(13);
    EXPECT_EQ(Choose(c.lessonNo), c.chosen) << c.what;
  }
}

TEST_F(LessonChooserTest, SecondPageWithCtrlPgDnOrPlus) {
  for (bool plus : {false, true}) {
    if (plus) {
      p.Press('+');
    } else {
      p.Extended(kCtrlPgDn);
    }
    p.Extended(kDown).Press(13);
    // The bar is on the way back after the page change, so one Down reaches index 1, lesson 59 +
    // 1.
    EXPECT_EQ(Choose(100), 60);
    EXPECT_EQ(p.TextAt(66, 2, 12), " Stránka 2/2");
    EXPECT_EQ(p.TextAt(4, 6, 19), "060. Titul 60 a dos");
    EXPECT_EQ(p.TextAt(31, 6, 19), "080. Titul 80 a dos");  // index 21
    EXPECT_EQ(p.TextAt(58, 7, 19), "101. Titul 101 a do");  // index 42
    EXPECT_EQ(p.TextAt(58, 8, 19), std::string(19, ' '));
  }
  // The last index is 42 there, and back on page 1 it is 59 again.
  p.Extended(kCtrlPgDn).Extended(kEnd).Press(13);
  EXPECT_EQ(Choose(100), 101);
  p.Press('+').Press('-').Extended(kEnd).Press(13);
  EXPECT_EQ(Choose(100), 59);
  p.Extended(kCtrlPgDn).Extended(kCtrlPgUp).Extended(kDown).Press(13);
  EXPECT_EQ(Choose(100), 1);
  EXPECT_EQ(p.TextAt(66, 2, 12), " Stránka 1/2");
}

TEST_F(LessonChooserTest, APageKeyNeverLeavesTheBarBeyondTheLastLesson) {
  // Lesson 59 under the bar; page 2 ends at index 42 (lesson 101).
  p.Extended(kEnd).Press('+');
  Browse(100);
  // Index 42 is the third row of the third column: 42 - 40 = 2 rows below row 5.
  EXPECT_TRUE(BarAt(57, 7));
  p.Extended(kEnd).Press('+').Press(13);
  EXPECT_EQ(Choose(100), 101);
}

TEST_F(LessonChooserTest, ARecordAheadOfAShorterCourseHasNoSecondPage) {
  // Lesson 66 reached, but the course now has 39 lessons: the page keys
  // stay on page 1, and End and Enter choose its last lesson.
  library.lessonCount = 39;
  // Lesson 67 would be next after 66, but the course ends at 39, which fits on page 1.
  for (const uint8_t page : {uint8_t('+'), kCtrlPgDn}) {
    if (page == '+') {
      p.Press('+');
    } else {
      p.Extended(kCtrlPgDn);
    }
    p.Extended(kEnd).Press(13);
    EXPECT_EQ(Choose(66), 39);
    EXPECT_EQ(p.TextAt(66, 2, 12), " Stránka 1/1");
  }
}

TEST_F(LessonChooserTest, EnterOnTheWayBackAndEscChooseNothing) {
  p.Press(13);
  EXPECT_EQ(Choose(30), -1);
  p.Extended(kDown).Press(27);
  EXPECT_EQ(Choose(30), -1);
  p.Type("*").Press(13).Press(13);
  // Starts as true so that the check below proves the command itself clears it when the chooser
  // returns without a lesson.
  bool done = true;
  const int n = Field("", 30, done);
  (void)n;
  EXPECT_FALSE(done);
}

TEST_F(LessonChooserTest, TheRecommendedLessonBlinksUnderAndOutsideTheBar) {
  recommended = 3;
  p.Extended(kDown).Extended(kDown).Extended(kDown);
  Browse(30);
  EXPECT_EQ(p.AttrAt(4, 5) & 0x80, 0);
  // 0x8F is the bar's 0x0F with the blink bit 0x80 added; lesson 3 stands in row 5 + 3.
  EXPECT_TRUE(BarAt(3, 8, 0x8F));
  EXPECT_EQ(p.AttrAt(4, 7), 0x70);

  // Lesson 61 is index 2 on the second page, hence row 7; the last Up moves the bar to lesson 60
  // above it.
  recommended = 61;
  p.Press('+').Extended(kDown).Extended(kDown).Extended(kUp);
  Browse(100);
  EXPECT_TRUE(BarAt(3, 7, 0xF0));  // the bar left lesson 61: blinking, no bar
}

TEST_F(LessonChooserTest, TheFieldTakesLessonsUpToTheNextAndWithinTheCourse) {
  struct Case {
    const char* typed;
    int lessonNo;
    int result;  // -1: refused
  };
  // With 12 passed, 13 is the highest number taken. With 200 passed the course length decides: 140
  // goes through and 141 does not. A leading blank does no harm.
  const Case cases[] = {
      {"12", 12, 12}, {"13", 12, 13}, {"14", 12, -1}, {"0", 12, -1}, {"x", 12, -1}, {"-1", 12, -1},
      {"130", 200, 130}, {"140", 200, 140}, {"141", 200, -1}, {" 7", 12, 7},
  };
  for (const Case& c : cases) {
    bool done = false;
    const int n = Field(c.typed, c.lessonNo, done);
    EXPECT_EQ(done, c.result > 0) << c.typed;
    EXPECT_EQ(n, c.result > 0 ? c.result : c.lessonNo) << c.typed;
  }
  bool done = false;
  EXPECT_EQ(Field("7", 12, done), 7);
  EXPECT_EQ(p.TextAt(47, 7, 4), "07  ");
}

TEST_F(LessonChooserTest, StarOrBlanksOpenTheChooser) {
  for (const char* typed : {"*", " *", "", "  "}) {
    bool done = false;
    // Two Downs in the chooser give lesson 2, so a result of 2 instead of the 12 passed in shows
    // that the chooser was opened and its choice taken over.
    p.Type(typed).Press(13).Extended(kDown).Extended(kDown).Press(13);
    uint8_t n = 12;
    own_texts::LessonChoice choice{library, 0};
    own_texts::RepeatLessonCommand(p, choice, n, done);
    EXPECT_TRUE(done) << '"' << typed << '"';
    EXPECT_EQ(n, 2) << '"' << typed << '"';
  }
}

TEST_F(LessonChooserTest, ThePageAndTheFieldLook) {
  p.Press(27);
  Choose(30);
  for (const FrameLook& f : {FrameLook{2, 1, 61, 3, 0x7F, 0x78}, FrameLook{65, 1, 79, 3, 0x7F, 0x78},
                             FrameLook{2, 4, 25, 25, 0x7F, 0x78}, FrameLook{29, 4, 52, 25, 0x7F, 0x78},
                             FrameLook{56, 4, 79, 25, 0x7F, 0x78}})
    EXPECT_TRUE(HasFrame(p.screen, f));
  EXPECT_TRUE(HasText(p.screen, 3, 2, platform::Cp(" Výběr: šipky"), 0x70));
  EXPECT_TRUE(HasText(p.screen, 66, 2, platform::Cp(" Stránka 1/1"), 0x70));

  // Typing: black on the field, the cursor after the text.
  uint8_t n = 30;
  bool done = false;
  own_texts::LessonChoice choice{library, recommended};
  p.Type("7");
  // No Enter is queued, so the command stops in the middle of the input and the field can be seen
  // as it looks while typing.
  EXPECT_THROW(own_texts::RepeatLessonCommand(p, choice, n, done), platform::ScriptExhausted);
  EXPECT_TRUE(HasText(p.screen, 47, 7, "7   ", 0x70));
  EXPECT_EQ(p.screen.CursorCol(), 48);
  EXPECT_EQ(p.screen.CursorRow(), 7);
  // A refusal fills the field in dark grey, an accepted lesson in black.
  Field("99", 30, done);
  EXPECT_TRUE(HasText(p.screen, 47, 7, "??  ", 0x78));
  // The field is four columns wide from 47, so the cursor ends just behind it, at 51, whether the
  // number was refused or accepted.
  EXPECT_EQ(p.screen.CursorCol(), 51);
  Field("7", 30, done);
  EXPECT_TRUE(HasText(p.screen, 47, 7, "07  ", 0x70));
  EXPECT_EQ(p.screen.CursorCol(), 51);
  EXPECT_EQ(p.screen.CursorRow(), 7);
}

}  // namespace
