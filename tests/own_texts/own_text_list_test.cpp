/*
 * Drives the list of a user's own text files, its chooser and the command that loads one, on a
 * headless platform with scripted keys and a readable screen. Files are written to a temporary
 * texty folder first; ListOwnTexts then fills texts and draws the panel, and the chooser and the
 * command work from that state. Keys must be queued before the call that reads them, since nothing
 * supplies them later. Results are read back from texts, the line block, the files left on disk
 * and the characters and attributes of the screen.
 */
#include "own_texts/own_text_list.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>

#include "platform/cp852.h"
#include "platform/errors.h"
#include "platform/headless/headless.h"
#include "tests/support/recording_platform.h"
#include "tests/support/screen_look.h"
#include "tests/support/temp_dir.h"

namespace {

using platform::Cp;
using own_texts::OwnTexts;

// Scan codes that follow a zero byte when an extended key is read. The same numbers are the ASCII
// codes of capital letters, 80 being both Down and "P".
enum : uint8_t { kHome = 71, kUp = 72, kPgUp = 73, kEnd = 79, kDown = 80, kPgDn = 81, kDel = 83 };

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The search resumes one character after the last hit, so overlapping hits count too: "aa" is
// found twice in "aaa".
size_t Count(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The tests use relative paths both directly and through texts.textDir, so they depend on the
// temporary directory being the current one.
class OwnTextTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    MakeDir("texty");
    texts.textDir = ".\\texty\\";
    // With the codes 33 to 255 in lesson 1, an ordinary text raises no question in the lessons
    // used here. Tests that want an untaught character change its entry afterwards.
    for (int c = 33; c < 256; ++c) table[c].lesson = 1;
  }

  // A text file written hoursAgo hours ago.
  void Text(const std::string& name, const std::string& bytes, int hoursAgo = 0) {
    // The file is reached with a forward slash here, while the code under test gets the backslash
    // form in textDir; both must lead to the same folder.
    const std::string path = "texty/" + name;
    WriteRaw(path, bytes);
    std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::hours(hoursAgo));
  }
  // Files T01.TXT .. Tnn.TXT, listed by name.
  void Numbered(int n) {
    // The leading zero makes the order by name equal the order by number, which holds up to n =
    // 99.
    for (int i = 1; i <= n; ++i) Text((i < 10 ? "T0" : "T") + std::to_string(i) + ".TXT", "a\r\n");
    own_texts::ListOwnTexts(p, texts, own_texts::kByName);
  }
  // The panel's names start in column 63 and are compared over 14 cells, so the expected strings
  // carry their trailing blanks. Entry row 1 is screen row 9.
  std::string PanelRow(int row) { return p.TextAt(63, row, 14); }
  // The bar counts as present only if all 15 cells from column 62 to 76 have it, one cell to the
  // left of the name included.
  bool BarOn(int row) {
    for (int col = 62; col <= 76; ++col)
      if (p.AttrAt(col, row) != 0x0F) return false;
    return true;
  }
  // Runs the chooser until it waits for a key the script does not have.
  void Browse() {
    // The exception is the expected way out: it leaves top, barRow and current in texts as the
    // last key set them, ready to be compared.
    std::string name;
    EXPECT_THROW(own_texts::ChooseOwnText(p, texts, name), platform::ScriptExhausted);
  }
  bool RunCommand(int lessonNo) {
    bool done = false;
    // LessonLines is built over block, so the lines stored by the command stay readable through
    // Line after this temporary object is gone.
    own_texts::OwnTextCommand(p, texts, table, lessonNo, course_data::LessonLines(block), done);
    return done;
  }
  std::string Line(int n) { return std::string(course_data::LessonLines(block).Line(n)); }

  platform::HeadlessPlatform p;
  OwnTexts texts;
  course_data::CharTable table = course_data::BuiltInCharTable();
  std::array<uint8_t, course_data::LessonLines::kBytes> block{};
};

// The ages 1, 10 and 30 hours give NOVY, ANO, STARY by time, while by name ANO comes first.
// JINY.DOC would be the newest, and ADR.TXT is a directory; neither may raise the count above 3.
// The lower-case extension of ANO.txt must still match.
TEST_F(OwnTextTest, ListIsNewestFirstOrByNameWithCountAndHint) {
  Text("STARY.TXT", "", 30);
  Text("NOVY.TXT", "", 1);
  Text("ANO.txt", "", 10);
  Text("JINY.DOC", "", 0);
  MakeDir("texty/ADR.TXT");
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  EXPECT_EQ(texts.ownTextCount, 3);
  EXPECT_EQ(PanelRow(9), "NOVY.TXT      ");
  EXPECT_EQ(PanelRow(10), "ANO.txt       ");
  EXPECT_EQ(PanelRow(11), "STARY.TXT     ");
  // The hint offers the order that is not in use: ^N while sorted by time, ^T while sorted by
  // name.
  EXPECT_EQ(p.TextAt(64, 7, 11), "03; ^N:name");
  EXPECT_EQ(p.AttrAt(64, 7), 0x70);
  EXPECT_EQ(p.AttrAt(66, 7), 0x78);

  own_texts::ListOwnTexts(p, texts, own_texts::kByName);
  EXPECT_EQ(PanelRow(9), "ANO.txt       ");
  EXPECT_EQ(PanelRow(10), "NOVY.TXT      ");
  EXPECT_EQ(PanelRow(11), "STARY.TXT     ");
  EXPECT_EQ(p.TextAt(64, 7, 11), "03; ^T:time");
}

TEST_F(OwnTextTest, EmptyDirectoryShowsTheNoticeAndTheCommandOpensNoChooser) {
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  EXPECT_EQ(PanelRow(9), "žádné textové ");
  EXPECT_EQ(PanelRow(10), "soubory nena- ");
  EXPECT_EQ(PanelRow(11), "lezeny... :-( ");
  EXPECT_EQ(p.TextAt(64, 7, 2), "00");
  // Enter on an empty field opens the chooser only when there are files. If it opened here, it
  // would ask for a second key and the script would run out with an exception.
  p.Press(13);  // an empty name: no chooser, no file
  EXPECT_FALSE(RunCommand(5));
  EXPECT_EQ(p.TextAt(42, 13, 8), "????????");
  EXPECT_EQ(p.KeysLeft(), 0u);
}

TEST_F(OwnTextTest, MoreThan99FilesKeepTheNthInEntryNMod99) {
  // Numbers from 1000 to 1099 all have four digits, so name order is number order. After sorting,
  // F1001 to F1099 fill entries 0 to 98 and F1000 is the one missing.
  for (int i = 0; i < 100; ++i) Text("F" + std::to_string(1000 + i) + ".TXT", "");
  own_texts::ListOwnTexts(p, texts, own_texts::kByName);
  EXPECT_EQ(texts.ownTextCount, 99);
  // F1099 (the hundredth found) replaced F1000 in entry 0.
  EXPECT_EQ(texts.entries[0].name, "F1001.TXT");
  EXPECT_EQ(texts.entries[98].name, "F1099.TXT");
}

// The same 4999 is tried twice. With the test skipped the listing must simply return; without it
// the callback must not get as far as its own return of 99, so a different exit code shows that
// the run ended inside the listing.
TEST_F(OwnTextTest, LowDiskSpaceEndsTheProgramUnlessTheTestIsSkipped) {
  p.diskFree = 4999;
  texts.skipHardwareTest = true;
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  texts.skipHardwareTest = false;
  p.Press(' ').Press(' ');
  const platform::HeadlessRun run = platform::RunHeadless(p, [&](platform::Platform&) {
    own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
    return 99;
  });
  EXPECT_NE(run.exitCode, 99);
}

TEST_F(OwnTextTest, DownFromEntry7Of8ScrollsAndKeepsTheBarOnRow7) {
  Numbered(8);
  // Seven presses lead from entry 1 to entry 8 and the eighth changes nothing. The panel has seven
  // rows, so the last move scrolls: top 2 and bar row 7 give entry 2 + 7 - 1 = 8, on screen row 8
  // + 7 = 15.
  for (int i = 0; i < 8; ++i) p.Extended(kDown);  // no ninth entry: stays on the eighth
  Browse();
  EXPECT_EQ(texts.top, 2);
  EXPECT_EQ(texts.barRow, 7);
  EXPECT_EQ(PanelRow(9), "T02.TXT       ");
  EXPECT_EQ(PanelRow(15), "T08.TXT       ");
  EXPECT_TRUE(BarOn(15));
  EXPECT_EQ(p.AttrAt(62, 14), 0x78);
  p.Press(13);
  std::string name;
  ASSERT_TRUE(own_texts::ChooseOwnText(p, texts, name));
  EXPECT_EQ(name, "T01");  // the chooser starts again at the first entry
  EXPECT_EQ(PanelRow(9), "T01.TXT       ");
}

TEST_F(OwnTextTest, LettersWithTheScanCodesActAsTheKeys) {
  Numbered(20);
  // "P" and "Q" arrive with the codes of Down and PgDn and act as them.
  p.Type("PQ").Press(27);
  // The preset value shows that leaving with Esc does not write to the name. "P" moves from entry
  // 1 to 2, and "Q" goes seven further, to entry 9 at the top.
  std::string name = "untouched";
  EXPECT_FALSE(own_texts::ChooseOwnText(p, texts, name));
  EXPECT_EQ(name, "untouched");
  EXPECT_EQ(texts.current, 9);
  EXPECT_EQ(texts.top, 9);
  EXPECT_EQ(PanelRow(9), "T09.TXT       ");
}

TEST_F(OwnTextTest, EachKeyMovesAsItsTableSays) {
  Numbered(20);
  struct Step {
    uint8_t scan;
    int current, top, barRow;
  };
  // In each row current equals top + barRow - 1. A page is seven entries and puts the new entry at
  // the top: from 3 to 10, and back from 10 to 3. Moves past either end stop at 1 or 20. Up from
  // bar row 1 scrolls by one, as from 20 to 19.
  const Step steps[] = {
      {kDown, 2, 1, 2}, {kDown, 3, 1, 3}, {kPgDn, 10, 10, 1}, {kPgUp, 3, 3, 1}, {kEnd, 20, 20, 1},
      {kPgDn, 20, 20, 1}, {kUp, 19, 19, 1}, {kHome, 1, 1, 1},  {kPgUp, 1, 1, 1}, {kUp, 1, 1, 1},
  };
  // The chooser starts on the first entry each time, so each step is the
  // path to it followed by the step.
  std::vector<uint8_t> path;
  // Step k replays k keys from the first entry, so a wrong move early in the table also shows in
  // the later steps; the message gives the number of keys to find the first one.
  for (const Step& s : steps) {
    path.push_back(s.scan);
    own_texts::ListOwnTexts(p, texts, own_texts::kByName);
    for (uint8_t scan : path) p.Extended(scan);
    Browse();
    EXPECT_EQ(texts.current, s.current) << "after " << path.size() << " keys";
    EXPECT_EQ(texts.top, s.top) << "after " << path.size() << " keys";
    EXPECT_EQ(texts.barRow, s.barRow) << "after " << path.size() << " keys";
    EXPECT_TRUE(BarOn(8 + s.barRow));
    EXPECT_EQ(PanelRow(9), "T" + std::string(s.top < 10 ? "0" : "") + std::to_string(s.top) + ".TXT       ");
  }
}

TEST_F(OwnTextTest, DeletingTheOnlyFileLeavesTheChooserAndTheCommandRunsNoAttempt) {
  Text("JEDINY.TXT", "a\r\n");
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  // Enter on the empty field opens the chooser, Del asks and "a" confirms. No Esc is queued: with
  // the list empty the chooser must return by itself, or the script runs out.
  p.Press(13).Extended(kDel).Press('a');
  EXPECT_FALSE(RunCommand(5));
  EXPECT_FALSE(Exists("texty/JEDINY.TXT"));
  EXPECT_EQ(PanelRow(9), "žádné textové ");
  EXPECT_EQ(p.TextAt(64, 7, 2), "00");
  EXPECT_EQ(p.KeysLeft(), 0u);
}

TEST_F(OwnTextTest, DeleteAsksAndNoKeepsTheFileAndTheScreen) {
  Numbered(3);
  // Taken before the chooser starts, this text must come back after the refusal, so the question
  // box has to restore what it covered. Colours are not part of the comparison.
  const std::string before = p.ScreenText();
  p.Extended(kDown).Extended(kDel);
  // F7 (scan code 65, an "A") is no answer; N is.
  p.Extended(65).Press('n').Press(27);
  std::string name;
  EXPECT_FALSE(own_texts::ChooseOwnText(p, texts, name));
  EXPECT_TRUE(Exists("texty/T02.TXT"));
  EXPECT_EQ(p.ScreenText(), before);

  // The chooser starts at the first entry again, so one Down is needed to get back to T02. Once
  // that is deleted, T03 moves up to the second panel row.
  p.Extended(kDown).Extended(kDel);
  p.Press(13).Press(27);  // Enter deletes
  EXPECT_FALSE(own_texts::ChooseOwnText(p, texts, name));
  EXPECT_FALSE(Exists("texty/T02.TXT"));
  EXPECT_EQ(texts.ownTextCount, 2);
  EXPECT_EQ(PanelRow(10), "T03.TXT       ");
}

TEST_F(OwnTextTest, TheDeleteQuestion) {
  Numbered(1);
  // No answer is queued, so the run stops while the question is still open and its box can be read
  // from the screen.
  p.Extended(kDel);
  const platform::HeadlessRun run = platform::RunHeadless(p, [&](platform::Platform&) {
    std::string name;
    own_texts::ChooseOwnText(p, texts, name);
    return 0;
  });
  EXPECT_TRUE(run.scriptExhausted);
  EXPECT_EQ(p.TextAt(26, 12, 30), " ♀ Opravdu chcete odstranit ♀ ");
  // The row of the file in question has the bar's attribute 0x0F with bit 0x80 added.
  EXPECT_EQ(p.AttrAt(62, 9), 0x8F);
  EXPECT_EQ(p.TextAt(26, 13, 30), "   soubor T01.TXT (A/N)?      ");
}

// A name may hold dots of its own: the entry is the file up to its ".TXT",
// never another file that shares its first part.
TEST_F(OwnTextTest, ANameWithDotsIsChosenAndDeletedWhole) {
  Text("dopis.txt", "stary\r\n", 5);
  Text("dopis.pro.babi.TXT", "babi\r\n", 1);
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  ASSERT_EQ(PanelRow(9), "dopis.pro.babi");

  // The first Enter leaves the field empty and so opens the chooser; the second takes the entry
  // under the bar, the newer file.
  p.Press(13).Press(13);
  ASSERT_TRUE(RunCommand(5));
  // The path is the chosen name with a lower-case ".txt" added, although the file on disk ends in
  // ".TXT". Reading "babi" below shows that the file is found regardless of that case.
  EXPECT_EQ(texts.chosen.ownTextPath, ".\\texty\\dopis.pro.babi.txt");
  EXPECT_EQ(Line(1), "babi");

  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  p.Extended(kDel).Press('a').Press(27);
  std::string name;
  EXPECT_FALSE(own_texts::ChooseOwnText(p, texts, name));
  EXPECT_FALSE(Exists("texty/dopis.pro.babi.TXT"));
  EXPECT_TRUE(Exists("texty/dopis.txt"));
}

// Two files that differ only in the case of their extension: Del removes
// the one under the bar.
TEST_F(OwnTextTest, DeleteRemovesTheFileUnderTheBarOfTwoSpellings) {
  // Both files can exist only where the file system tells upper from lower case. The newer one is
  // under the bar, so Del must keep the exact spelling found in the directory and not rebuild it
  // from the name.
  Text("dopis.txt", "stary\r\n", 5);
  Text("dopis.TXT", "novy\r\n", 1);
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  ASSERT_EQ(PanelRow(9), "dopis.TXT     ");
  p.Extended(kDel).Press('a').Press(27);
  std::string name;
  EXPECT_FALSE(own_texts::ChooseOwnText(p, texts, name));
  EXPECT_FALSE(Exists("texty/dopis.TXT"));
  EXPECT_TRUE(Exists("texty/dopis.txt"));
}

TEST_F(OwnTextTest, ANameReachingOutsideTheTextDirectoryIsRefused) {
  // A file x.txt exists both outside and inside the text directory, so a refusal of "..\x" or
  // "../x" comes from the name and not from a missing file.
  WriteRaw("x.txt", "a\r\n");
  Text("x.txt", "a\r\n");
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  for (const char* name : {"..\\x", "../x", "c:x", "*x"}) {
    p.Type(name).Press(13);
    EXPECT_FALSE(RunCommand(5)) << name;
    EXPECT_EQ(p.TextAt(42, 13, 8), "????????") << name;
  }
  EXPECT_EQ(p.KeysLeft(), 0u);
}

TEST_F(OwnTextTest, ATaughtTextStartsAtOnceWithItsLinesAndTitle) {
  Text("DOPIS.TXT", "  abc\r\ndef\r\n");
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  // The blanks around the name are dropped for the path, whereas the blanks at the start of the
  // text's first line are kept.
  p.Type(" dopis ").Press(13);
  ASSERT_TRUE(RunCommand(5));
  EXPECT_EQ(texts.chosen.ownTextPath, ".\\texty\\dopis.txt");
  EXPECT_EQ(texts.chosen.lessonTitle, "dopis.txt");
  EXPECT_EQ(texts.chosen.lastLine, 2);
  EXPECT_EQ(Line(1), "  abc");
  EXPECT_EQ(Line(2), "def");
  EXPECT_TRUE(Contains(p.RowText(2), " Analyzuji .\\texty\\dopis.txt..."));
  EXPECT_EQ(p.KeysLeft(), 0u);
}

TEST_F(OwnTextTest, StarOpensTheChooserWhoseChoiceIsTyped) {
  Text("PRVNI.TXT", "prvni\r\n", 5);
  Text("DRUHY.TXT", "druhy\r\n", 1);
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  // DRUHY is newer and so comes first; Down moves on to PRVNI.
  p.Type("*").Press(13).Extended(kDown).Press(13);
  ASSERT_TRUE(RunCommand(5));
  EXPECT_EQ(texts.chosen.ownTextPath, ".\\texty\\PRVNI.txt");
  EXPECT_EQ(Line(1), "prvni");
}

TEST_F(OwnTextTest, UntaughtCharactersAreListedOnceEachAndTheAnswerDecides) {
  // Run in lesson 12, the three cases differ: 40 is still to come, 0 means never taught, and 12 is
  // the current lesson, which already counts as taught. So "%" is not reported, and "#" is
  // reported once despite its four occurrences.
  table['#'].lesson = 40;
  table['@'].lesson = 0;
  table['%'].lesson = 12;
  Text("ZNAKY.TXT", "a#b#c#\r\n@@ %%\r\n#\r\n");
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  p.Type("znaky").Press(13).Press('x');
  EXPECT_FALSE(RunCommand(12));
  const std::string screen = p.ScreenText();
  EXPECT_EQ(Count(screen, "nepřípustný znak"), 2u) << screen;
  EXPECT_TRUE(Contains(p.RowText(4), "Soubor obsahuje nepřípustný znak # (#35) - učí se až v lekci číslo 40."));
  EXPECT_TRUE(Contains(p.RowText(5), "Soubor obsahuje nepřípustný znak @ (#64) - nevyučuje se v Vortaxa II."));
  EXPECT_TRUE(Contains(p.RowText(24), "Soubor \"znaky\" obsahuje neprobrané znaky. Chcete ho opisovat (N/A)? "));
  EXPECT_EQ(p.AttrAt(37, 4), 0x70);  // the character itself in BLK

  // Both the Czech and the English letter for yes are accepted in either case, while the "x" above
  // counted as a refusal.
  for (uint8_t yes : {'a', 'A', 'y', 'Y'}) {
    p.Type("znaky").Press(13).Press(yes);
    EXPECT_TRUE(RunCommand(12)) << yes;
  }
  EXPECT_EQ(texts.chosen.lastLine, 3);
}

TEST_F(OwnTextTest, AUtf8TextIsTypedAsItsCodePage852Text) {
  table['@'].lesson = 0;
  const std::string line = "Žluťoučký kůň úpěl ďábelské ódy";
  Text("CESKY.TXT", "\xEF\xBB\xBF" + line + "\r\n„uvozovky“\r\n");
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  // The letters are all in lesson 1, but the two quotes have no code to look up and still raise
  // the question that this key answers.
  p.Type("cesky").Press(13).Press('a');
  ASSERT_TRUE(RunCommand(5));
  EXPECT_EQ(Line(1), Cp(line));
  EXPECT_EQ(Line(2), "?uvozovky?");
  // The quotes have no code in the page: never taught, each listed once.
  EXPECT_TRUE(Contains(p.RowText(4), "nepřípustný znak ? (#U+201C) - nevyučuje se v Vortaxa II."));
  EXPECT_TRUE(Contains(p.RowText(5), "nepřípustný znak ? (#U+201E) - nevyučuje se v Vortaxa II."));
  EXPECT_FALSE(Contains(p.ScreenText(), "(#63)"));
}

// Lines over 67 characters are cut as the course's are, without a word;
// lines past the 255th are not typed, which a notice says for a moment
// (or until a key), without a question.
TEST_F(OwnTextTest, ATaughtTextOfLongOrManyLinesStartsWithoutAQuestion) {
  struct Case {
    int lines;
    bool notice;
  };
  // 255 is the last length without a notice. At 300 lines the notice appears, yet lastLine is
  // still 255.
  for (const Case& c : {Case{3, false}, Case{255, false}, Case{300, true}}) {
    SCOPED_TRACE(c.lines);
    std::string text = std::string(80, 'x') + "\r\n";
    for (int i = 2; i <= c.lines; ++i) text += "radek " + std::to_string(i) + "\r\n";
    Text("DLOUHY.TXT", text);
    // The notice is gone once the command has returned, so the screens are recorded at each wait.
    // A new platform per case keeps one case's screens out of the next.
    RecordingPlatform q;
    own_texts::ListOwnTexts(q, texts, own_texts::kByTime);
    q.Type("dlouhy").Press(13);
    bool done = false;
    own_texts::OwnTextCommand(q, texts, table, 5, course_data::LessonLines(block), done);
    ASSERT_TRUE(done);
    EXPECT_EQ(q.KeysLeft(), 0u);
    EXPECT_EQ(texts.chosen.lastLine, std::min(c.lines, 255));
    EXPECT_EQ(Line(1), std::string(67, 'x'));
    EXPECT_EQ(Line(texts.chosen.lastLine), "radek " + std::to_string(texts.chosen.lastLine));
    EXPECT_FALSE(q.EverShown("Chcete ho opisovat"));
    EXPECT_FALSE(q.EverShown("67"));
    // The notice waits three seconds for a key that does not come.
    const WaitSnapshot& last = q.waits.back();
    EXPECT_EQ(Contains(last.screen, "Soubor má 300 řádků: opisovat budete jen prvních 255."), c.notice) << last.screen;
    EXPECT_EQ(last.timeoutMs == 3000, c.notice);
  }
}

// Only what is typed is kept; the rest is read through for the check, so
// a character far beyond the 255th line is still found.
TEST_F(OwnTextTest, TheWholeOfALargeTextIsCheckedAndItsStartTyped) {
  table['#'].lesson = 40;
  std::string text;
  const std::string line = std::string(60, 'a') + "\r\n";
  text.reserve(8 << 20);
  while (text.size() < (8 << 20)) text += line;
  Text("VELKY.TXT", text + "#\r\n");
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  p.Type("velky").Press(13).Press('a');
  ASSERT_TRUE(RunCommand(12));
  EXPECT_TRUE(Contains(p.RowText(4), "Soubor obsahuje nepřípustný znak # (#35) - učí se až v lekci číslo 40."));
  // Lines of 62 bytes pass 8,388,608 bytes with the 135,301st; the "#" line added to the file
  // makes 135,302. The division counts the first part and the 1 is the "#" line.
  EXPECT_TRUE(Contains(p.ScreenText(), "Soubor má " + std::to_string(text.size() / line.size() + 1) +
                                           " řádků: opisovat budete jen prvních 255."));
  EXPECT_EQ(texts.chosen.lastLine, 255);
  EXPECT_EQ(Line(255), std::string(60, 'a'));
}

// A file far beyond any text to type (a sparse one, here) is not read:
// the check's screen names it and says why, and no attempt follows.
TEST_F(OwnTextTest, AFileFarTooLargeIsNamedAndNotRead) {
  Text("OBR.TXT", "");
  // Growing the empty file to one byte over the limit tests the boundary without writing the data.
  std::filesystem::resize_file("texty/OBR.TXT", own_texts::kMaxOwnTextBytes + 1);
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  p.Type("obr").Press(13).Press(' ');
  EXPECT_FALSE(RunCommand(5));
  EXPECT_EQ(p.KeysLeft(), 0u);
  EXPECT_TRUE(Contains(p.RowText(2), " Analyzuji .\\texty\\obr.txt..."));
  EXPECT_TRUE(Contains(p.RowText(4), "Soubor je větší než 512 MB: tak dlouhý text opisovat nelze."));
  EXPECT_TRUE(Contains(p.RowText(24), "Stiskněte libovolnou klávesu..."));
}

TEST_F(OwnTextTest, EscInTheFieldRunsNothing) {
  Text("A.TXT", "a\r\n");
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  p.Type("a").Press(27);
  // Preset to true, so the check below passes only if the command itself writes false. RunCommand
  // would hide this, as it starts with false.
  bool done = true;
  own_texts::OwnTextCommand(p, texts, table, 5, course_data::LessonLines(block), done);
  EXPECT_FALSE(done);
}

TEST_F(OwnTextTest, TheFieldLook) {
  Text("A.TXT", "a\r\n");
  own_texts::ListOwnTexts(p, texts, own_texts::kByTime);
  // Typing: black on the field, the cursor after the text.
  p.Type("ab");
  // The script ends while the field waits for more, which leaves the typed text and the cursor as
  // a user would see them.
  EXPECT_THROW(RunCommand(5), platform::ScriptExhausted);
  EXPECT_TRUE(HasText(p.screen, 42, 13, "ab       ", 0x70));
  EXPECT_EQ(p.screen.CursorCol(), 44);
  EXPECT_EQ(p.screen.CursorRow(), 13);
  // A name that opens nothing fills the field in dark grey.
  p.Type("nic").Press(13);
  EXPECT_FALSE(RunCommand(5));
  EXPECT_TRUE(HasText(p.screen, 42, 13, "???????? ", 0x78));
  // The field covers nine cells, columns 42 to 50, and the cursor ends up just behind it.
  EXPECT_EQ(p.screen.CursorCol(), 51);
  EXPECT_EQ(p.screen.CursorRow(), 13);
}

}  // namespace
