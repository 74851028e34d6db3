// srovnej run as the teacher runs it: a class directory, a lesson number,
// the answer typed on stdin; the records compared byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "tests/utilities/program_runner.h"
#include "tests/utilities/record_texts.h"

namespace utilities_test {
namespace {

using Files = std::map<std::string, std::string>;

RunResult Srovnej(const TempDir& dir, const std::vector<std::string>& args,
                  const std::string& answer) {
  return RunProgram(SROVNEJ_PROGRAM, args, dir.path(), {answer});
}

void Put(const TempDir& dir, const Files& files) {
  for (const auto& [name, bytes] : files) WriteFile(dir / name, bytes);
}

// Every file of the directory with its bytes.
Files Contents(const TempDir& dir) {
  Files files;
  for (const std::string& name : ListDir(dir.path())) files[name] = ReadFile(dir / name);
  return files;
}

const std::string kQuestion = "  Mam to srovnat do late? \n";
const std::string kYes = kQuestion + "- Jasna vec.\n- Oukej...";
const std::string kNo = kQuestion + "- Radsi ne.\n- No tak nic.\n\n";

// The help after its first line (which carries the maker's notice), in
// code page 852: code 249 before the four result lines.
const std::string kHelpBody =
    "Urceni : utilitka pro ucitele pouzivajici VX II pri vyuce,\n"
    "         slouzi k \"dorovnani\" zaznamu cele tridy na urcene\n"
    "         cviceni, aby v kazde hodine zacinali vsichni zaci\n"
    "         ze stejne pozice\n"
    "Syntax : SROVNEJ [adresar] <cislo_dokoncene_lekce>\n"
    "Funkce : Vsechny zaznamy v adresari (pokud neni explicitne\n"
    "         stanoven, program pouzije aktualni adresar) budou\n"
    "         upraveny nasledovne:\n"
    "         - vysledky \"nadbytecnych\" lekci budou odstraneny\n"
    "         - nedokoncene lekce budou \"umele dokonceny\":\n"
    "           \xF9 rychlost 0 uhozu za minutu\n"
    "           \xF9 presnost 0 % chyb\n"
    "           \xF9 variace  0 %\n"
    "           \xF9 a tedy   0 bodu do zebricku\n"
    "Chyba  : Neexistujici adresar, cislo cviceni mimo rozsah,\n"
    "         chybejici parametr nebo neco v tom duchu\n"
    "Navrat : 0 hotovo (i bez parametru a po -h), 1 chybny parametr,\n"
    "         4 v adresari pracuje jiny beh, jinak cislo behove chyby\n";

void ExpectHelp(const std::string& out) {
  ASSERT_EQ(out.substr(0, 22), "\nProgram: SROVNEJ v1.0") << out;
  const size_t firstEnd = out.find('\n', 1);
  ASSERT_NE(firstEnd, std::string::npos);
  EXPECT_LE(firstEnd - 1, 79u) << "the banner line fits the screen";
  EXPECT_EQ(out.substr(firstEnd + 1), kHelpBody);
}

// A request for help, or no arguments, ends with 0; arguments it cannot
// use end with 1, so a teacher's script learns of the typo.
TEST(SrovnejTest, InvalidArgumentsShowTheHelpAndChangeNothing) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const std::vector<Case> cases = {
      {{}, 0},          {{"-h"}, 0},           {{"--help"}, 0},
      {{"300"}, 1},     {{"237"}, 1},          {{"-1"}, 1},     {{"abc"}, 1},
      {{"5x"}, 1},      {{""}, 1},             {{" 5"}, 1},     {{"missing", "3"}, 1},
      {{"Pisar_A.VX2", "3"}, 1},               {{".", "3", "300"}, 1},
      {{"-0"}, 1},      {{"+3"}, 1},           {{".", "+0"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TempDir dir;
    const Files before = {{"Pisar_A.VX2", kHeader + kBlock1 + "#I"}};
    Put(dir, before);
    const RunResult r = Srovnej(dir, c.args, "a\n");
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_EQ(r.err, "");
    ExpectHelp(r.out);
    EXPECT_EQ(Contents(dir), before);
  }
}

TEST(SrovnejTest, AcceptedLessonNumbersAndTheSurveyVerdict) {
  // One complete block and an open attempt line: 8 lines.
  const std::string record = kHeader + kBlock1 + "#I";
  struct Case {
    std::vector<std::string> args;
    std::string verdict;
  };
  const std::vector<Case> cases = {
      {{"0"}, "prebyvajici lekce (1)"},
      {{"1"}, "pocet lekci v poradku"},
      {{"3"}, "chybejici lekce (2)"},
      {{"236"}, "chybejici lekce (235)"},
      {{"007"}, "chybejici lekce (6)"},
      {{"", "1"}, "pocet lekci v poradku"},
      {{".", "whatever", "0"}, "prebyvajici lekce (1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    TempDir dir;
    Put(dir, {{"Pisar_A.VX2", record}});
    const RunResult r = Srovnej(dir, c.args, "n\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\n- Pisar_A.vx2: " + c.verdict + "\n" + kNo);
    EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), record);
  }
}

TEST(SrovnejTest, LessonZeroCutsEveryRecordToItsHeader) {
  TempDir dir;
  Put(dir, {{"Pisar_A.VX2", kHeader + kBlock1 + kBlock2},
            {"Pisar_C.VX2", kHeader + kBlock1 + "#II"},
            {"Pisar_D.VX2", kHeader},
            {"Pisar_F.VX2", kHeader + "#I"}});
  const RunResult r = Srovnej(dir, {"0"}, "a\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  // The figure shows for every record that changes; D is aligned already.
  EXPECT_EQ(r.out,
            "\n- Pisar_A.vx2: prebyvajici lekce (2)\n"
            "  Pisar_C.vx2: prebyvajici lekce (1)\n"
            "  Pisar_D.vx2: pocet lekci v poradku\n"
            "  Pisar_F.vx2: pocet lekci v poradku\n" +
                kYes + " 25%\b\b\b\b 50%\b\b\b\b100%\b\b\b\b\n");
  EXPECT_EQ(Contents(dir), (Files{{"Pisar_A.VX2", kHeader},
                                  {"Pisar_C.VX2", kHeader},
                                  {"Pisar_D.VX2", kHeader},
                                  {"Pisar_F.VX2", kHeader}}));
}

TEST(SrovnejTest, OpenAttemptLineAtExactlyNBlocksIsRemoved) {
  TempDir dir;
  Put(dir, {{"Pisar_B.VX2", kHeader + kBlock1 + kBlock2 + "#II"}});
  const RunResult r = Srovnej(dir, {"2"}, "y\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "\n- Pisar_B.vx2: pocet lekci v poradku\n" + kYes + "100%\b\b\b\b\n");
  EXPECT_EQ(Contents(dir), (Files{{"Pisar_B.VX2", kHeader + kBlock1 + kBlock2}}));
}

TEST(SrovnejTest, FewerBlocksWithAnOpenLineAreCompletedWithZeroResults) {
  TempDir dir;
  Put(dir, {{"Pisar_A.VX2", kHeader + kBlock1 + "#II"}, {"Pisar_T.VX2", kHeader}});
  const RunResult r = Srovnej(dir, {"3"}, "A\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "\n- Pisar_A.vx2: chybejici lekce (2)\n"
            "  Pisar_T.vx2: chybejici lekce (3)\n" +
                kYes + " 50%\b\b\b\b100%\b\b\b\b\n");
  // The open line keeps its attempts and becomes the attempt line of block 2.
  EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"),
            kHeader + kBlock1 + "#II\r\n%0.00\r\n>0\r\n=0.00\r\n" + kZeroBlock);
  EXPECT_EQ(ReadFile(dir / "Pisar_T.VX2"), kHeader + Repeat(kZeroBlock, 3));
  EXPECT_EQ(ListDir(dir.path()), (std::vector<std::string>{"Pisar_A.VX2", "Pisar_T.VX2"}));
}

TEST(SrovnejTest, DirectoryWithoutRecordsWritesOnlyAnEmptyLine) {
  TempDir dir;
  // Names that look like records but are not one of the twenty slots.
  const Files others = {{"Pisar_U.VX2", kHeader + kBlock1},
                        {"Pisar_As.VX2", "abc\r\n"},
                        {"Pisar_A$.VX2", "x"},
                        {"Pisar_AA.VX2", kHeader}};
  Put(dir, others);
  MakeDir(dir / "Pisar_B.VX2");
  const RunResult r = Srovnej(dir, {"2"}, "a\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "\n");
  for (const auto& [name, bytes] : others) EXPECT_EQ(ReadFile(dir / name), bytes) << name;
}

TEST(SrovnejTest, AlignedClassIsNotAsked) {
  TempDir dir;
  const Files before = {{"Pisar_A.VX2", kHeader + kBlock1}, {"pisar_e.vx2", kHeader + kBlock2}};
  Put(dir, before);
  const RunResult r = Srovnej(dir, {"1"}, "a\n");
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out,
            "\n- Pisar_A.vx2: pocet lekci v poradku\n"
            "  Pisar_E.vx2: pocet lekci v poradku\n");
  EXPECT_EQ(Contents(dir), before);
}

TEST(SrovnejTest, OnlyAYesAnswerAligns) {
  struct Case {
    std::string answer;
    bool aligns;
  };
  const std::vector<Case> cases = {
      {"n\n", false}, {"\n", false},    {"", false},     {"N\n", false}, {"x\n", false},
      {" a\n", false}, {"a\n", true},   {"A\n", true},   {"y\n", true},  {"Y\n", true},
      {"ano\n", true}, {"a", true},
  };
  const std::string record = kHeader + kBlock1 + kBlock2;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.answer));
    TempDir dir;
    Put(dir, {{"Pisar_A.VX2", record}});
    const RunResult r = Srovnej(dir, {"1"}, c.answer);
    EXPECT_EQ(r.exitCode, 0);
    const std::string survey = "\n- Pisar_A.vx2: prebyvajici lekce (1)\n";
    if (c.aligns) {
      EXPECT_EQ(r.out, survey + kYes + "100%\b\b\b\b\n");
      EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), kHeader + kBlock1);
    } else {
      EXPECT_EQ(r.out, survey + kNo);
      EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), record);
    }
  }
}

TEST(SrovnejTest, TargetDirectoryFromTheFirstArgument) {
  TempDir root;
  MakeDir(root / "cwd");
  MakeDir(root / "class");
  const std::vector<std::string> forms = {"../class", "..\\class", root / "class", "..\\CLASS"};
  for (const std::string& form : forms) {
    SCOPED_TRACE(form);
    WriteFile(root / "cwd/Pisar_A.VX2", kHeader + kBlock1);
    // Written in small letters by hand: the name must stay as it is.
    WriteFile(root / "class/pisar_b.vx2", kHeader + kBlock1 + kBlock2 + kBlock3);
    const RunResult r = RunProgram(SROVNEJ_PROGRAM, {form, "1"}, root / "cwd", {"a\n"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\n- Pisar_B.vx2: prebyvajici lekce (2)\n" + kYes + "100%\b\b\b\b\n");
    EXPECT_EQ(ListDir(root / "class"), std::vector<std::string>{"pisar_b.vx2"});
    EXPECT_EQ(ReadFile(root / "class/pisar_b.vx2"), kHeader + kBlock1);
    EXPECT_EQ(ListDir(root / "cwd"), std::vector<std::string>{"Pisar_A.VX2"});
    EXPECT_EQ(ReadFile(root / "cwd/Pisar_A.VX2"), kHeader + kBlock1);
  }
}

TEST(SrovnejTest, LongLinesAndLargeRecordsAreCarriedWhole) {
  // An attempt line of 300 attempts and enough blocks to pass 8192 bytes.
  const std::string longBlock = "#" + std::string(300, 'I') + "\r\n%2.10\r\n>90\r\n=0.51\r\n";
  const std::string record = kHeader + longBlock + Repeat(kBlock1, 400);
  ASSERT_GT(record.size(), 8192u);
  struct Case {
    std::string lessons;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"1", kHeader + longBlock},
      {"236", kHeader + longBlock + Repeat(kBlock1, 235)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lessons);
    TempDir dir;
    Put(dir, {{"Pisar_A.VX2", record}});
    const RunResult r = Srovnej(dir, {c.lessons}, "a\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), c.expected);
  }
  TempDir dir;
  Put(dir, {{"Pisar_A.VX2", kHeader + longBlock + "#" + std::string(400, 'I')}});
  EXPECT_EQ(Srovnej(dir, {"3"}, "a\n").exitCode, 0);
  EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), kHeader + longBlock + "#" + std::string(400, 'I') +
                                               "\r\n%0.00\r\n>0\r\n=0.00\r\n" + kZeroBlock);
}

TEST(SrovnejTest, HandEditedEndsAreCompletedOnLinesOfTheirOwn) {
  struct Case {
    std::string what, record, lessons, verdict, expected;
  };
  const std::string noFinalEnd = (kHeader + kBlock1).substr(0, (kHeader + kBlock1).size() - 2);
  const std::vector<Case> cases = {
      {"closed variation line without line end", noFinalEnd, "2", "chybejici lekce (1)",
       kHeader + kBlock1 + kZeroBlock},
      {"attempt line with a line end", kHeader + kBlock1 + "#II\r\n", "2", "chybejici lekce (1)",
       kHeader + kBlock1 + "#II\r\n%0.00\r\n>0\r\n=0.00\r\n"},
      {"DOS end mark after the last line", kHeader + kBlock1 + "\x1a", "2",
       "chybejici lekce (1)", kHeader + kBlock1 + kZeroBlock},
      {"Unix line ends", "Jan\nxyz\n 5. 3. 97\n#III\n%0.85\n>163\n=0.38\n", "2",
       "chybejici lekce (1)", kHeader + kBlock1 + kZeroBlock},
      {"empty file", "", "1", "chybejici lekce (1)", "\r\n\r\n\r\n" + kZeroBlock},
      {"header cut short", "Jan\r\nxyz", "0", "chybejici lekce (0)", "Jan\r\nxyz\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    Put(dir, {{"Pisar_A.VX2", c.record}});
    const RunResult r = Srovnej(dir, {c.lessons}, "a\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "\n- Pisar_A.vx2: " + c.verdict + "\n" + kYes + "100%\b\b\b\b\n");
    EXPECT_EQ(ReadFile(dir / "Pisar_A.VX2"), c.expected);
    // Aligned now: a second run finds nothing to do.
    EXPECT_EQ(Srovnej(dir, {c.lessons}, "a\n").out.find("Mam to"), std::string::npos);
  }
}

// A pupil's tutor holds a record for a moment: the run says so, waits and
// aligns the whole class.
TEST(SrovnejTest, RecordHeldForAMomentIsWaitedFor) {
  TempDir dir;
  Put(dir, {{"Pisar_A.VX2", kHeader + kBlock1}, {"Pisar_B.VX2", kHeader + kBlock2}});
  std::optional<HeldFile> held(std::in_place, dir / "Pisar_B.VX2");
  const std::string notice = "  Pisar_B.VX2: prave ho pouziva jina stanice, cekam...\n";
  const RunResult r = RunProgram(SROVNEJ_PROGRAM, {"0"}, dir.path(), {"a\n", -1, notice, [&] { held.reset(); }});
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find("  Mam to")),
            "\n- Pisar_A.vx2: prebyvajici lekce (1)\n" + notice + "  Pisar_B.vx2: prebyvajici lekce (1)\n");
  EXPECT_EQ(Contents(dir), (Files{{"Pisar_A.VX2", kHeader}, {"Pisar_B.VX2", kHeader}}));
}

TEST(SrovnejTest, FailedWriteOrRenameLeavesTheRecordsAsTheyWere) {
  const Files before = {{"Pisar_A.VX2", kHeader + kBlock1 + "#I"}, {"Pisar_B.VX2", kHeader}};
  {
    SCOPED_TRACE("the temporary file cannot be written");
    TempDir dir;
    Put(dir, before);
    const RunResult r = RunProgram(SROVNEJ_PROGRAM, {"0"}, dir.path(), {"a\n", 0});
    EXPECT_EQ(r.exitCode, 101);
    EXPECT_EQ(r.err.rfind("Runtime error 101", 0), 0u) << r.err;
    EXPECT_EQ(Contents(dir), before);
  }
  {
    SCOPED_TRACE("nothing can be created or renamed in the directory");
    TempDir dir;
    Put(dir, before);
    ImmutableFile fixed(dir.path());
    if (!fixed.ok()) GTEST_SKIP() << "this file system cannot make a file immutable";
    const RunResult r = Srovnej(dir, {"0"}, "a\n");
    EXPECT_EQ(r.exitCode, 5);
    EXPECT_EQ(r.err.rfind("Runtime error 5", 0), 0u) << r.err;
    EXPECT_EQ(Contents(dir), before);
  }
}

}  // namespace
}  // namespace utilities_test
