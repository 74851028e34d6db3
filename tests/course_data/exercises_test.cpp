/*
 * Checks how an exercise file becomes an index of line counts and titles, and how lessons are then
 * fetched with its help, all on a headless screen with real files in a temporary directory. A test
 * writes the files, loads the index, which fills the library, and then loads texts or titles
 * through that library. The library, the lesson state and the line buffer stay alive between the
 * loads of one test, so rounds of a loop reset what they depend on. The index file stays on disk
 * as well and is reused when found whole, so it must be removed wherever a new build is wanted.
 */
#include "course_data/exercises.h"
#include "course_data/course_fault.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/headless/headless.h"
#include "screen_kit/pictures.h"
#include "screen_kit/progress_screen.h"
#include "screen_kit/screen_kit.h"
#include "screen_kit/termination.h"
#include "shell/exercise_progress.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"
#include "tests/support/course_files.h"
#include "tests/course_data/other_workstation.h"

namespace {

using course_data::ExerciseLibrary;
using course_data::LessonLines;
using course_data::LessonState;
using course_data::OwnLessonFiles;

class ExercisesTest : public TempDirTest {
 protected:
  // As the course runs it: the progress on the screen, a fault of the
  // course's files ending on the exit screen.
  template <typename F>
  platform::HeadlessRun OnScreen(F&& load) {
    return platform::RunHeadless(p, [&](platform::Platform& pl) {
      shell::ExerciseProgressScreen progress(pl);
      try {
        load(progress);
      } catch (const course_data::CourseFault& fault) {
        kit::Terminate(pl, fault.Message(), kit::kFatalExitCode);
      }
      return 0;
    });
  }
  platform::HeadlessRun LoadIndex(const std::string& dataDir = ".\\") {
    return OnScreen([&](course_data::ExerciseProgress& progress) {
      course_data::LoadExerciseIndex(progress, library, dataDir);
    });
  }
  // The lesson member is both input and result: its lessonNo chooses the lesson, and the loader
  // writes lastLine and, depending on the kind, the number and title back into it.
  platform::HeadlessRun LoadText(char kind) {
    return OnScreen([&](course_data::ExerciseProgress& progress) {
      course_data::LoadLessonText(progress, library, kind, lesson, LessonLines(block.data()), own);
    });
  }
  std::string Title(char kind, int lessonNo) {
    return course_data::LoadLessonTitle(library, kind, lessonNo, own);
  }
  // Lines are numbered from 1, and lastLine tells how many of them count. The const_cast is there
  // because the view takes a writable pointer; this method only reads through it.
  std::vector<std::string> LoadedLines() const {
    std::vector<std::string> lines;
    const LessonLines view(const_cast<uint8_t*>(block.data()));
    for (int n = 1; n <= lesson.lastLine; ++n) lines.emplace_back(view.Line(n));
    return lines;
  }
  // The exit screen's first row when the program ended through Terminate
  // and waits for its first key.
  void ExpectTerminated(const platform::HeadlessRun& run, const std::string& messageUtf8) {
    EXPECT_TRUE(run.scriptExhausted);
    EXPECT_EQ(p.RowText(1).substr(0, std::string("VX II: termynated :-) - (").size() + messageUtf8.size() + 1),
              "VX II: termynated :-) - (" + messageUtf8 + ")");
  }

  platform::HeadlessPlatform p;
  ExerciseLibrary library;
  LessonState lesson;
  OwnLessonFiles own;
  // Nothing in the fixture clears the buffer between loads, so what stands beyond lastLine has no
  // meaning.
  std::array<uint8_t, LessonLines::kBytes> block{};
};

TEST_F(ExercisesTest, BuildsTheIndexByteForByte) {
  // Lesson k of this course has k modulo 4 lines, which gives the counts 1 2 3 0 1 2 3 0 1 2.
  // Emptying lesson 3 below turns the third count into 0.
  std::vector<Lesson> lessons = Numbered(10);
  lessons[0].title = "\xA3vod";                          // Úvod... CP852 passes through
  lessons[1].title = "A title longer than fourteen";   // cut to 14
  lessons[2].lines.clear();                            // an empty lesson
  WriteRaw("Cviceni.VX2", Course(lessons));

  const platform::HeadlessRun run = LoadIndex();
  ASSERT_EQ(run.exitCode, 0) << run.runErrorReport;
  EXPECT_FALSE(library.indexHeldElsewhere);
  EXPECT_FALSE(library.exercisesElsewhere);
  EXPECT_EQ(library.lessonCount, 10);
  EXPECT_EQ(ReadRaw("Cvic_idx.VX2"),
            kIndexHeader + "1 2 0 0 1 2 3 0 1 2 \r\n" + kTitlesHeader +
                "\xA3vod\r\nA title longer\r\nLekce 3\r\nLekce 4\r\nLekce 5\r\nLekce 6\r\n"
                "Lekce 7\r\nLekce 8\r\nLekce 9\r\nLekce 10\r\n");
}

TEST_F(ExercisesTest, LessonCountMustBeTenTo236WhenBuilding) {
  for (int n : {9, 10, 236, 237}) {
    SCOPED_TRACE(std::to_string(n) + " lessons");
    // An index left by the round before would be taken as it stands, and the new course would not
    // be counted.
    std::filesystem::remove("Cvic_idx.VX2");
    WriteRaw("Cviceni.VX2", Course(Numbered(n)));
    const platform::HeadlessRun run = LoadIndex();
    if (n >= 10 && n <= 236) {
      EXPECT_EQ(run.exitCode, 0) << run.runErrorReport;
      EXPECT_EQ(library.lessonCount, n);
      EXPECT_TRUE(Exists("Cvic_idx.VX2"));
    } else {
      ExpectTerminated(run, "Počet lekcí v souboru musí být v rozmezí 10..236");
      EXPECT_FALSE(Exists("Cvic_idx.VX2"));
    }
  }
}

TEST_F(ExercisesTest, AnExistingIndexIsTakenAsItStands) {
  WriteRaw("Cviceni.VX2", Course(Numbered(12)));
  // Five lessons against twelve in the course show that the exercise file is not counted again.
  // Five is also below the ten a build demands, so that limit does not apply to an index already
  // there.
  const std::string index = Index({3, 1, 2, 0, 4}, {"a", "b", "c", "d", "e"});
  WriteRaw("Cvic_idx.VX2", index);
  const platform::HeadlessRun run = LoadIndex();
  ASSERT_EQ(run.exitCode, 0) << run.runErrorReport;
  EXPECT_EQ(library.lessonCount, 5);
  EXPECT_EQ(ReadRaw("Cvic_idx.VX2"), index);
}

TEST_F(ExercisesTest, OnlyEndOrKonInColumns5To7ClosesTheCourse) {
  struct Case {
    std::vector<std::string> closing;
    int lessons;
    std::string lastTitle;
  };
  // Columns count from 1 and the title starts at column 5. "--- konec kursu" has "kon" there and
  // closes the course, while "---end" has only "nd" and so opens an eleventh lesson of that title.
  // The comparison minds case, so "--- END" is a lesson too.
  const std::vector<Case> cases = {
      {{"--- end"}, 10, "Lekce 10"},
      {{"--- kon"}, 10, "Lekce 10"},
      {{"--- konec kursu"}, 10, "Lekce 10"},
      {{"---end", "text", "--- end"}, 11, "nd"},
      {{"--- END", "--- end"}, 11, "END"},
      {{"---", "--- end"}, 11, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.closing.front());
    std::filesystem::remove("Cvic_idx.VX2");
    std::string text = Course(Numbered(10), c.closing.front());
    // The first closing line already ends the text from Course; the others follow it, so a line
    // that fails to close the course still has a real end after it.
    for (size_t i = 1; i < c.closing.size(); ++i) text += c.closing[i] + "\r\n";
    WriteRaw("Cviceni.VX2", text);
    ASSERT_EQ(LoadIndex().exitCode, 0);
    EXPECT_EQ(library.lessonCount, c.lessons);
    EXPECT_EQ(Title('O', c.lessons), c.lastTitle);
  }
}

TEST_F(ExercisesTest, EveryLessonLoadsItsOwnLinesAndTitle) {
  std::vector<Lesson> lessons = Numbered(14);
  lessons[5].lines.clear();  // lesson 6 is empty
  // Nine lines, all blank but the fifth, show that blank lines are counted and kept and that
  // leading spaces survive.
  lessons[6].lines.assign(9, "");
  lessons[6].lines[4] = "   indented";
  WriteRaw("Cviceni.VX2", Course(lessons));
  ASSERT_EQ(LoadIndex().exitCode, 0);

  for (int l = 1; l <= 14; ++l) {
    SCOPED_TRACE("lesson " + std::to_string(l));
    // The 99 is a wrong lastLine on purpose: it has to be overwritten, even with 0 for the empty
    // lesson 6.
    lesson = LessonState{static_cast<uint8_t>(l), 99, ""};
    ASSERT_EQ(LoadText('O').exitCode, 0);
    EXPECT_EQ(lesson.lessonNo, l);
    EXPECT_EQ(lesson.lessonTitle, lessons[l - 1].title);
    EXPECT_EQ(LoadedLines(), lessons[l - 1].lines);

    // Kind 'D' moves on to the lesson after the one given, so l - 1 goes in and l comes out,
    // starting from 0. It leaves the title alone, which "kept" shows.
    lesson = LessonState{static_cast<uint8_t>(l - 1), 99, "kept"};
    ASSERT_EQ(LoadText('D').exitCode, 0);
    EXPECT_EQ(lesson.lessonNo, l);
    EXPECT_EQ(lesson.lessonTitle, "kept");
    EXPECT_EQ(LoadedLines(), lessons[l - 1].lines);
  }
}

TEST_F(ExercisesTest, LongLinesAreCutWhenLoadedWithoutDisturbingTheNext) {
  std::vector<Lesson> lessons = Numbered(10);
  // The line of 300 is longer than both the 67 characters a lesson line keeps and the 255 of one
  // text read. If its rest were taken for another line, "short" and the whole of lesson 3 would
  // shift.
  const std::string line100(100, 'a'), line300(300, 'b');
  lessons[1].lines = {line100, line300, "short"};
  WriteRaw("Cviceni.VX2", Course(lessons));
  ASSERT_EQ(LoadIndex().exitCode, 0);
  lesson.lessonNo = 2;
  ASSERT_EQ(LoadText('O').exitCode, 0);
  EXPECT_EQ(LoadedLines(), (std::vector<std::string>{std::string(67, 'a'), std::string(67, 'b'), "short"}));
  lesson.lessonNo = 3;
  ASSERT_EQ(LoadText('O').exitCode, 0);
  EXPECT_EQ(LoadedLines(), lessons[2].lines);
}

TEST_F(ExercisesTest, TheIndexIsFoundOrBuiltInTheRightDirectory) {
  // Its five lessons tell a found index from a built one, which lists ten.
  const std::string fake = Index({1, 1, 1, 1, 1}, {"a", "b", "c", "d", "e"});
  struct Case {
    const char* name;
    bool exercisesInData, exercisesHere, indexInData, indexHere;
    bool elsewhere;
    int lessons;
    const char* builtAt;  // host path of a new index, or nullptr
  };
  // With the exercises in the data directory, only an index in that directory counts, and one
  // lying here is passed over. With the exercises here, an index in either place is used. A new
  // index is built beside the exercises.
  const std::vector<Case> cases = {
      {"exercises only here, no index", false, true, false, false, true, 10, "Cvic_idx.VX2"},
      {"exercises here, index here", false, true, false, true, true, 5, nullptr},
      {"exercises in data, no index", true, false, false, false, false, 10, "DATA/Cvic_idx.VX2"},
      {"exercises in data, index here", true, false, false, true, false, 10, "DATA/Cvic_idx.VX2"},
      {"exercises in data, index in data", true, false, true, false, false, 5, nullptr},
      {"exercises here, index in data", false, true, true, false, true, 5, nullptr},
  };
  const std::string course = Course(Numbered(10));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("DATA");
    for (const char* f : {"Cviceni.VX2", "Cvic_idx.VX2"}) std::filesystem::remove(f);
    MakeDir("DATA");
    if (c.exercisesInData) WriteRaw("DATA/Cviceni.VX2", course);
    if (c.exercisesHere) WriteRaw("Cviceni.VX2", course);
    if (c.indexInData) WriteRaw("DATA/Cvic_idx.VX2", fake);
    if (c.indexHere) WriteRaw("Cvic_idx.VX2", fake);

    ASSERT_EQ(LoadIndex(".\\DATA\\").exitCode, 0);
    EXPECT_EQ(library.exercisesElsewhere, c.elsewhere);
    EXPECT_EQ(library.lessonCount, c.lessons);
    if (c.builtAt) {
      // Ten counts of one digit and one space each make the 20 characters compared after the
      // header.
      EXPECT_EQ(ReadRaw(c.builtAt).substr(0, kIndexHeader.size() + 20), kIndexHeader + "1 2 3 0 1 2 3 0 1 2 ");
    }
    if (c.indexHere) {
      EXPECT_EQ(ReadRaw("Cvic_idx.VX2"), fake);
    }
    if (c.indexInData) {
      EXPECT_EQ(ReadRaw("DATA/Cvic_idx.VX2"), fake);
    }

    // A lesson then comes from the exercise file that was found.
    lesson.lessonNo = 7;
    ASSERT_EQ(LoadText('O').exitCode, 0);
    // The found index ends at lesson 5, so lesson 7 has no title there, though the load itself
    // still succeeds.
    EXPECT_EQ(lesson.lessonTitle, c.lessons == 5 ? "" : "Lekce 7");
  }
}

TEST_F(ExercisesTest, AMissingExerciseFileEndsTheProgramAndDropsTheIndex) {
  for (bool indexExists : {false, true}) {
    SCOPED_TRACE(indexExists ? "index present" : "no index");
    // An index without its exercise file is useless, so the second round expects it to be gone
    // after the failed load.
    if (indexExists) WriteRaw("Cvic_idx.VX2", Index({1, 1}, {"a", "b"}));
    const platform::HeadlessRun run = LoadIndex();
    ExpectTerminated(run, "Nenalezen soubor se cvičeními: Cviceni.VX2");
    EXPECT_FALSE(Exists("Cvic_idx.VX2"));
  }
}

TEST_F(ExercisesTest, FilesOutsideTheFormatEndWithAMessage) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // empty: accepted
  };
  std::vector<Lesson> long255 = Numbered(10), long256 = Numbered(10);
  // 255 lines is the most a lesson may have, so these two courses stand on either side of the
  // limit.
  long255[3].lines.assign(255, "x");
  long256[3].lines.assign(256, "x");
  std::string trailer = Course(Numbered(10));
  // These lines follow the closing separator and belong to no lesson. If they were counted, 300 of
  // them would break the limit of 255.
  for (int i = 0; i < 300; ++i) trailer += "poznamka\r\n";
  const std::vector<Case> cases = {
      {"text before the first lesson", "uvod\r\n" + Course(Numbered(10)),
       "Soubor se cvičeními musí začínat oddělovačem ---"},
      {"blank line before the first lesson", "\r\n" + Course(Numbered(10)),
       "Soubor se cvičeními musí začínat oddělovačem ---"},
      {"lesson 4 of 256 lines", Course(long256), "Soubor se cvičeními: lekce 4 má víc než 255 řádků"},
      {"lesson 4 of 255 lines", Course(long255), ""},
      {"300 lines after the closing separator", trailer, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("Cvic_idx.VX2");
    WriteRaw("Cviceni.VX2", c.text);
    const platform::HeadlessRun run = LoadIndex();
    if (c.message.empty()) {
      ASSERT_EQ(run.exitCode, 0) << run.runErrorReport;
      EXPECT_EQ(library.lessonCount, 10);
    } else {
      ExpectTerminated(run, c.message);
      EXPECT_FALSE(Exists("Cvic_idx.VX2"));
    }
  }
  // The lesson of 255 lines loads whole.
  WriteRaw("Cviceni.VX2", Course(long255));
  // The index of the last case describes another course and would otherwise be taken for this one.
  std::filesystem::remove("Cvic_idx.VX2");
  ASSERT_EQ(LoadIndex().exitCode, 0);
  lesson.lessonNo = 4;
  ASSERT_EQ(LoadText('O').exitCode, 0);
  EXPECT_EQ(lesson.lastLine, 255);
  EXPECT_EQ(LoadedLines(), long255[3].lines);
}

TEST_F(ExercisesTest, ABadIndexNeverOverrunsTheLessonBuffer) {
  WriteRaw("Cviceni.VX2", Course(Numbered(10)));
  ASSERT_EQ(LoadIndex().exitCode, 0);
  // Damaged after it was loaded (a bad one is rebuilt when it is loaded).
  WriteRaw("Cvic_idx.VX2", Index({1, 300, 1}, {"a", "b", "c"}));
  // The loader reads the counts from the file again, so damage done after LoadIndex still reaches
  // it. A count of 300 must end in the message before any line is stored.
  lesson.lessonNo = 2;
  ExpectTerminated(LoadText('O'), "Soubor Cvic_idx.VX2 je poškozen (lekce 2)");

  // Lesson 3 can be found only by passing the count of lesson 2, which is not a number here. That
  // ends as run-time error 106, Pascal's invalid numeric format, and not on the exit screen.
  WriteRaw("Cvic_idx.VX2", kIndexHeader + "1 x 1 \r\n" + kTitlesHeader);
  lesson.lessonNo = 3;
  EXPECT_EQ(LoadText('O').exitCode, 106);

  // A lesson beyond what the index lists has no lines.
  WriteRaw("Cvic_idx.VX2", Index({1, 2}, {"a", "b"}));
  // The lastLine of 7 must fall to 0, or lines of an earlier lesson would pass for this one's.
  lesson = LessonState{6, 7, ""};
  ASSERT_EQ(LoadText('O').exitCode, 0);
  EXPECT_EQ(lesson.lastLine, 0);
}

TEST_F(ExercisesTest, AnIndexBeingBuiltElsewhereCollidesAndTheRetryReadsIt) {
  WriteRaw("Cviceni.VX2", Course(Numbered(10)));
  // Twelve lessons, where the course itself has ten, show after the retry that the other
  // workstation's index was read and not built anew.
  const std::string othersIndex = Index(std::vector<int>(12, 1), std::vector<std::string>(12, "t"));
  OtherWorkstation other;
  other.Start("Cvic_idx.VX2", othersIndex);

  p.screen.TextBackground(7);
  const platform::HeadlessRun first = LoadIndex();
  EXPECT_EQ(first.exitCode, 0) << first.runErrorReport;
  EXPECT_TRUE(library.indexHeldElsewhere);
  // The collision takes one second of the platform's clock and then returns normally, leaving it
  // to the caller to try again.
  EXPECT_EQ(p.NowMs(), 1000);
  // The notice stands on the progress screen of the build it gave up.
  platform::HeadlessPlatform progress;
  kit::ProgressBar(progress, 0);
  // The comparison starts at row 4 because the notice box covers the right end of the rows above.
  for (int row = 4; row <= 25; ++row) EXPECT_EQ(p.RowText(row), progress.RowText(row)) << "row " << row;
  EXPECT_EQ(p.TextAt(69, 1, 12), "┌──────────┐");
  EXPECT_EQ(p.TextAt(70, 2, 9), " *kolize*");
  // Column 72 holds the "k": the text starts at 70 with a space and a star. In the attribute 0x80
  // is the blink bit, 0x70 the grey background, and the zero low digit the black letter.
  EXPECT_EQ(p.AttrAt(72, 2), 0x80 | 0x70);  // black, blinking, on grey
  EXPECT_EQ(p.screen.WindowLeft(), 1);
  EXPECT_EQ(p.screen.WindowBottom(), 25);

  other.Finish();

  const platform::HeadlessRun retry = LoadIndex();
  EXPECT_EQ(retry.exitCode, 0) << retry.runErrorReport;
  EXPECT_FALSE(library.indexHeldElsewhere);
  EXPECT_EQ(library.lessonCount, 12);
  EXPECT_EQ(ReadRaw("Cvic_idx.VX2"), othersIndex);
}

TEST_F(ExercisesTest, TitlesByKind) {
  WriteRaw("Cviceni.VX2", Course(Numbered(10)));
  ASSERT_EQ(LoadIndex().exitCode, 0);
  own.textDir = ".\\TEXTY\\";
  own.ownTextPath = ".\\TEXTY\\dlouhy_nazev_souboru.txt";
  // Here 'D' names the lesson whose number is given, while loading the text of kind 'D' takes the
  // one after it.
  EXPECT_EQ(Title('D', 4), "Lekce 4");
  EXPECT_EQ(Title('O', 10), "Lekce 10");
  EXPECT_EQ(Title('M', 4), "Lekce 5");  // the menu's marker: the next lesson
  EXPECT_EQ(Title('M', 0), "Lekce 1");
  EXPECT_EQ(Title('S', 4), "resty z minula");
  // The directory is dropped from the path and the file name is cut to 14 characters, as lesson
  // titles are.
  EXPECT_EQ(Title('T', 4), "dlouhy_nazev_s");
  own.ownTextPath = ".\\TEXTY\\kratky.txt";
  EXPECT_EQ(Title('T', 4), "kratky.txt");
}

// The own-text check decodes the file into the buffer; loading the kind
// 'T' keeps that text, whatever the file holds now (raw UTF-8 bytes here).
TEST_F(ExercisesTest, OwnTextKeepsTheLinesTheCheckStored) {
  MakeDir("TEXTY");
  // The literal is split after \x99 because the "e" is a hexadecimal digit too and would be drawn
  // into the escape.
  WriteRaw("TEXTY/pokus.txt", "dve\xC5\x99" "e\r\nokno\r\n");
  own.ownTextPath = ".\\TEXTY\\pokus.txt";
  // The buffer gets the CP852 form, which differs from the UTF-8 bytes in the file, so a load that
  // read the file again would show in the first line.
  LessonLines(block.data()).SetLine(1, platform::Cp("dveře"));
  LessonLines(block.data()).SetLine(2, "okno");
  lesson = LessonState{17, 2, "kept"};
  ASSERT_EQ(LoadText('T').exitCode, 0);
  EXPECT_EQ(lesson.lastLine, 2);
  EXPECT_EQ(lesson.lessonNo, 17);
  EXPECT_EQ(LoadedLines(), (std::vector<std::string>{platform::Cp("dveře"), "okno"}));
}

TEST_F(ExercisesTest, WeakSpotsLoadAndTakeTheLessonOfTheLastAttempt) {
  MakeDir("DATA");
  own.dataDir = ".\\DATA\\";
  own.typistLetter = 'C';
  WriteRaw("DATA/Pisar_Cs.VX2", "abc def \r\nghi jkl \r\n");
  const std::string header = CrLf({"Pepa", "xyz", " 5.  3. 97"});
  const std::string passed = CrLf({"#II", "%0.85", ">163", "=0.38"});
  struct Case {
    std::string record;
    int lessonNo;
  };
  // The number equals the count of "#" lines in the record, and is 1 when there are none. The
  // strokes after "#" do not give it: one block with "#II" is still lesson 1, and "#I" after a
  // finished block is lesson 2.
  const std::vector<Case> cases = {
      {header, 1},
      {header + "#I", 1},
      {header + passed, 1},
      {header + passed + "#I", 2},
      {header + passed + passed, 2},
      {header + passed + passed + "#III", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lessonNo);
    WriteRaw("DATA/Pisar_C.VX2", c.record);
    // Starting from 0 shows that the number comes from the record and is not left over from the
    // round before.
    lesson = LessonState{0, 0, ""};
    ASSERT_EQ(LoadText('S').exitCode, 0);
    EXPECT_EQ(lesson.lessonNo, c.lessonNo);
    EXPECT_EQ(LoadedLines(), (std::vector<std::string>{"abc def ", "ghi jkl "}));
  }
}

TEST_F(ExercisesTest, ProgressBarDrawsFromTheLeft) {
  platform::HeadlessPlatform reference;
  const std::span<const uint8_t> picture = kit::ProgressPicture();
  // The reference is drawn from the picture without ProgressBar, so an empty bar can be compared
  // with something it did not draw itself.
  kit::Uncrunch(reference, picture.data(), picture.size());
  kit::ParkCursor(reference);

  kit::ProgressBar(p, 0);
  EXPECT_EQ(p.ScreenText(), reference.ScreenText());
  EXPECT_EQ(p.screen.CursorCol(), 1);
  EXPECT_EQ(p.screen.CursorRow(), 1);

  for (int value : {5, 76}) {
    SCOPED_TRACE(value);
    kit::ProgressBar(p, 0);
    kit::ProgressBar(p, value);
    // A value v fills columns 3 to 2 + v, so 5 ends at column 7 and 76, the full width, at column
    // 78. The bar is made of lower half blocks in white on row 13 and upper half blocks in dark
    // grey on row 14.
    for (int col = 3; col <= 2 + value; ++col) {
      EXPECT_EQ(p.screen.ReadCell(col, 13).ch, 0xDC);
      EXPECT_EQ(p.AttrAt(col, 13) & 0x0F, 15);
      EXPECT_EQ(p.screen.ReadCell(col, 14).ch, 0xDF);
      EXPECT_EQ(p.AttrAt(col, 14) & 0x0F, 8);
    }
    // A full bar has no cell left to its right; for a shorter one the next cell must still be the
    // picture's own.
    if (value < 76) {
      EXPECT_EQ(p.screen.ReadCell(3 + value, 13), reference.screen.ReadCell(3 + value, 13));
    }
  }

  // Values outside 0 to 76 draw nothing and leave the empty bar as it was.
  for (int value : {77, -1}) {
    kit::ProgressBar(p, 0);
    kit::ProgressBar(p, value);
    EXPECT_EQ(p.ScreenText(), reference.ScreenText());
  }
}

TEST_F(ExercisesTest, LoadingTheLastOf236LessonsAdvancesTheBarEvery120Lines) {
  std::vector<Lesson> lessons(236);
  for (int k = 0; k < 236; ++k) lessons[k] = {"L" + std::to_string(k + 1), {"a", "b"}};
  WriteRaw("Cviceni.VX2", Course(lessons));
  ASSERT_EQ(LoadIndex().exitCode, 0);
  // Kind 'D' loads the lesson after 235, so this is the last of the 236 and nearly the whole file
  // is skipped on the way.
  lesson.lessonNo = 235;
  ASSERT_EQ(LoadText('D').exitCode, 0);
  EXPECT_EQ(LoadedLines(), (std::vector<std::string>{"a", "b"}));
  // 236 separators and 470 lines skipped: the last step was at line 600.
  int bar = 0;
  for (int col = 3; col <= 78; ++col) {
    const platform::Cell cell = p.screen.ReadCell(col, 13);
    bar += cell.ch == 0xDC && (cell.attr & 0x0F) == 15;
  }
  EXPECT_EQ(bar, 65);  // Round(76 / 705 * 600)
}

}  // namespace

namespace {

// Tells, at every step of the bar, whether an index file is there yet.
class WatchingProgress final : public course_data::ExerciseProgress {
 public:
  void ShowScreen() override {}
  // Once true the flag stays true, so an index seen at any one step is remembered even if it is
  // gone at the next.
  void ShowBar(int, int) override { seenDuringBuild = seenDuringBuild || std::filesystem::exists("Cvic_idx.VX2"); }
  void ShowCollision() override { collided = true; }
  bool seenDuringBuild = false;
  bool collided = false;
};

}  // namespace

// Only a lock held by another workstation is a collision; an index that
// cannot be made or read for any other reason is run-time error 5 with
// its name, at once, never " *kolize*" for ever.
TEST_F(ExercisesTest, APermissionErrorIsARunTimeErrorNeverACollision) {
  WriteRaw("Cviceni.VX2", Course(Numbered(10)));
  // A directory under the index's name cannot be opened as a file, whoever runs the test, so this
  // case needs no second user.
  MakeDir("Cvic_idx.VX2");
  const platform::HeadlessRun run = LoadIndex();
  EXPECT_EQ(run.exitCode, 5);
  EXPECT_NE(run.runErrorReport.find("Cvic_idx.VX2"), std::string::npos) << run.runErrorReport;
  EXPECT_FALSE(library.indexHeldElsewhere);
  // A collision would have moved the clock by its second of waiting, so 0 shows that the error
  // came at once.
  EXPECT_EQ(p.NowMs(), 0);
  std::filesystem::remove("Cvic_idx.VX2");

  // The unprivileged cases: a read-only class directory without an index,
  // and an index of another user that only he may read.
  std::filesystem::permissions(root_, std::filesystem::perms(0755));
  // The other user must be able to enter the directory and read the exercises, otherwise the error
  // would come from there and not from the index.
  std::filesystem::permissions("Cviceni.VX2", std::filesystem::perms(0644));
  for (bool foreignIndex : {false, true}) {
    SCOPED_TRACE(foreignIndex ? "foreign index" : "read-only directory");
    if (foreignIndex) {
      // The directory is open to all in this round, so the refusal can come only from the index
      // file's own rights.
      std::filesystem::permissions(root_, std::filesystem::perms(0777));
      WriteRaw("Cvic_idx.VX2", Index(std::vector<int>(10, 1), std::vector<std::string>(10, "t")));
      std::filesystem::permissions("Cvic_idx.VX2", std::filesystem::perms(0600));
    } else {
      std::filesystem::permissions(root_, std::filesystem::perms(0555));
    }
    // The callback captures nothing and builds its own platform and library, so the returned
    // number carries the whole outcome: 5 for the error, 100 for a collision and 0 for a load that
    // went through.
    const int code = AsUnprivileged([] {
      platform::HeadlessPlatform q;
      course_data::ExerciseLibrary lib;
      course_data::SilentProgress quiet;
      const platform::HeadlessRun r = platform::RunHeadless(q, [&](platform::Platform&) {
        course_data::LoadExerciseIndex(quiet, lib, ".\\");
        return lib.indexHeldElsewhere ? 100 : 0;
      });
      return r.exitCode;
    });
    // The rights are restored before the checks because a skip leaves the test at once, and a
    // directory without write permission could not be emptied by an ordinary user.
    std::filesystem::permissions(root_, std::filesystem::perms(0755));
    // Without root the "foreign" index belongs to the very user who reads it, so the second round
    // would prove nothing.
    if (code == kCannotRunUnprivileged || (geteuid() != 0 && foreignIndex)) GTEST_SKIP() << "no other user to run as";
    EXPECT_EQ(code, 5);
  }
}

// The index appears whole or not at all: a build killed half-way leaves
// nothing a later start takes for the course, and an index that does not
// agree with itself (0 bytes, cut short, counts beyond a lesson) is built
// again rather than used.
TEST_F(ExercisesTest, AnIndexIsWholeOrRebuilt) {
  WriteRaw("Cviceni.VX2", Course(Numbered(10)));
  WatchingProgress watch;
  // Called without the headless screen, because the watcher takes the place of the progress
  // display and looks for the file at each step of the bar.
  course_data::LoadExerciseIndex(watch, library, ".\\");
  EXPECT_FALSE(watch.seenDuringBuild) << "the index was there before it was whole";
  const std::string good = ReadRaw("Cvic_idx.VX2");
  ASSERT_EQ(library.lessonCount, 10);

  // Each entry breaks the agreement between counts and titles or the limit of 255 lines. Cutting
  // 12 bytes takes the 10 of "Lekce 10" with its line end and the line end before it, which leaves
  // nine titles for ten counts.
  const std::vector<std::pair<const char*, std::string>> broken = {
      {"empty", ""},
      {"cut after its counts", good.substr(0, good.find(kTitlesHeader))},
      {"cut among the titles", good.substr(0, good.size() - 12)},
      {"a count beyond a lesson", Index({1, 2, 256, 0, 1, 2, 3, 0, 1, 2}, std::vector<std::string>(10, "t"))},
      {"no counts", kIndexHeader + "\r\n" + kTitlesHeader},
  };
  for (const auto& [name, bytes] : broken) {
    SCOPED_TRACE(name);
    WriteRaw("Cvic_idx.VX2", bytes);
    // A cleared library makes sure that the ten lessons found below come from this load.
    library = ExerciseLibrary{};
    ASSERT_EQ(LoadIndex().exitCode, 0);
    EXPECT_EQ(library.lessonCount, 10);
    EXPECT_EQ(ReadRaw("Cvic_idx.VX2"), good);
  }
  // Exactly these two names may remain, so a build must also leave no working file behind.
  EXPECT_EQ(Names("."), (std::vector<std::string>{"Cvic_idx.VX2", "Cviceni.VX2"}));
}

// A pupil's symlink at the index's name never leads the build outside the
// class directory: it is replaced by a file of the directory.
TEST_F(ExercisesTest, ASymlinkedIndexIsReplacedByAFileOfTheDirectory) {
  WriteRaw("Cviceni.VX2", Course(Numbered(10)));
  MakeDir("elsewhere");
  WriteRaw("elsewhere/keep", "precious");
  // The first target does not exist, so a build that followed the link would create it; the second
  // does, and would be overwritten.
  for (const char* target : {"elsewhere/created", "elsewhere/keep"}) {
    SCOPED_TRACE(target);
    // Removing a symlink takes away the link and not the file it points to, so the targets are
    // still untouched when the round starts.
    std::filesystem::remove("Cvic_idx.VX2");
    std::filesystem::create_symlink(target, "Cvic_idx.VX2");
    ASSERT_EQ(LoadIndex().exitCode, 0);
    EXPECT_EQ(library.lessonCount, 10);
    EXPECT_FALSE(std::filesystem::is_symlink("Cvic_idx.VX2"));
    EXPECT_EQ(ReadRaw("Cvic_idx.VX2").rfind(kIndexHeader, 0), 0u);
    EXPECT_FALSE(Exists("elsewhere/created"));
    // "precious" is no index either, so the link's content cannot be taken as it stands and a
    // build has to happen.
    EXPECT_EQ(ReadRaw("elsewhere/keep"), "precious");
  }
}
