#include "barvitko/setup_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/errors.h"
#include "tests/support/temp_dir.h"

namespace {

using barvitko::DefaultLines;

// Default lines [first, last) each ended by CR LF.
std::string Defaults(int first, int last) {
  std::string text;
  for (int i = first; i < last; ++i) text += DefaultLines()[i] + "\r\n";
  return text;
}

TEST(Completed, FromTheFirstMissingLineTo16) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string completed;
  };
  const std::vector<Case> cases = {
      {"8 lines gain the colours and the limits", Defaults(0, 8), Defaults(0, 16)},
      {"10 lines gain the limits", Defaults(0, 10), Defaults(0, 16)},
      {"9 lines gain line 10 first, not a limit in its place", Defaults(0, 9), Defaults(0, 16)},
      {"5 lines: the colours stay on line 10", Defaults(0, 5), Defaults(0, 16)},
      {"a last line without its end is ended first", Defaults(0, 7) + "No", Defaults(0, 16)},
      {"the lines go in before code 26", Defaults(0, 8) + "\x1A" "junk", Defaults(0, 16) + "\x1A" "junk"},
      {"a whole file stays", Defaults(0, 16), Defaults(0, 16)},
      {"a longer file stays", Defaults(0, 16) + "x\r\n", Defaults(0, 16) + "x\r\n"},
      {"an empty file gets everything", "", Defaults(0, 16)},
  };
  for (const Case& c : cases) EXPECT_EQ(barvitko::Completed(c.bytes), c.completed) << c.what;
}

TEST(WithColourLine, Line10ReplacedAndAtMost16Lines) {
  const barvitko::ColourValues v = {1, 2, 30, 0, 63, 9};
  std::string longer = Defaults(0, 16) + "line 17\r\nline 18\r\n";
  EXPECT_EQ(barvitko::WithColourLine(longer, v), Defaults(0, 9) + "1 2 30 0 63 9 \r\n" + Defaults(10, 16));
  // Lines keep their text whatever their end; they are written with CR LF.
  std::string lf = "a\nb\nc\nd\ne\nf\ng\nh\ni\n7 56 63 0 60 4\nk\n";
  EXPECT_EQ(barvitko::WithColourLine(lf, v), "a\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\n1 2 30 0 63 9 \r\nk\r\n");
}

class SetupFileTest : public TempDirTest {};

TEST_F(SetupFileTest, AMissingFileIsCreatedWithTheDefaults) {
  barvitko::PrepareSetupFile();
  EXPECT_EQ(ReadRaw("setup.VX2"), Defaults(0, 16));
  EXPECT_EQ(barvitko::ReadColourLine().values, (barvitko::ColourValues{7, 56, 63, 0, 60, 4}));
  EXPECT_EQ(Names("."), std::vector<std::string>{"setup.VX2"});
}

TEST_F(SetupFileTest, AnExistingFileIsFoundWhateverItsCase) {
  WriteRaw("Setup.vx2", Defaults(0, 8));
  barvitko::PrepareSetupFile();
  EXPECT_EQ(Names("."), std::vector<std::string>{"Setup.vx2"});
  EXPECT_EQ(ReadRaw("Setup.vx2"), Defaults(0, 16));
}

TEST_F(SetupFileTest, Line10WithoutSixNumbersIsRunError106) {
  WriteRaw("setup.VX2", Defaults(0, 9) + "7 56 x 0 60 4\r\n" + Defaults(10, 16));
  barvitko::PrepareSetupFile();
  EXPECT_EQ(RunErrorOf([] { barvitko::ReadColourLine().values; }), 106);
  WriteRaw("setup.VX2", Defaults(0, 9) + "7 56 63\r\n" + Defaults(10, 16));
  EXPECT_EQ(RunErrorOf([] { barvitko::ReadColourLine().values; }), 106);
}

TEST_F(SetupFileTest, ValuesAreTakenAsPaletteValues) {
  WriteRaw("setup.VX2", Defaults(0, 9) + "71 56 63 0 60 4\r\n" + Defaults(10, 16));
  // 71 is 64 + 7, so the low six bits leave 7.
  EXPECT_EQ(barvitko::ReadColourLine().values[0], 71 & 63);
}

// Values outside 0-63 show as the palette takes them, but are written back
// as they stood unless changed.
TEST(WithColourLine, KeepsEachValueThatWasNotChangedAsItStood) {
  const std::string file = Defaults(0, 9) + "70  56 -1 0 $3C 4\r\n" + Defaults(10, 16);
  // Here values is what the editor started from and texts is how the file wrote it. A saved value
  // equal to its entry in values is written as its old text, a different one as a decimal number:
  // 60 stays $3C, but 61 is written as 61. The two blanks after 70 become one in either case.
  barvitko::ColourLine read;
  read.values = {6, 56, 63, 0, 60, 4};
  read.texts = {"70", "56", "-1", "0", "$3C", "4"};
  const struct {
    barvitko::ColourValues saved;
    const char* line;
  } cases[] = {
      {{6, 56, 63, 0, 60, 4}, "70 56 -1 0 $3C 4 "},  // nothing changed
      {{6, 57, 63, 0, 60, 4}, "70 57 -1 0 $3C 4 "},  // dark grey raised
      {{7, 56, 62, 0, 61, 4}, "7 56 62 0 61 4 "},    // the odd ones edited
  };
  for (const auto& c : cases)
    EXPECT_EQ(barvitko::WithColourLine(file, c.saved, read), Defaults(0, 9) + c.line + "\r\n" + Defaults(10, 16))
        << c.line;
}

TEST_F(SetupFileTest, SavingReplacesTheFileAndKeepsItsMode) {
  WriteRaw("setup.VX2", Defaults(0, 16));
  // A new file under the common umask 022 would get 0644, so 0664 afterwards shows that the mode
  // was carried over.
  chmod("setup.VX2", 0664);
  barvitko::SaveColourValues({46, 4, 62, 32, 52, 20});
  EXPECT_EQ(ReadRaw("setup.VX2"), Defaults(0, 9) + "46 4 62 32 52 20 \r\n" + Defaults(10, 16));
  struct stat st;
  ASSERT_EQ(stat("setup.VX2", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0664u);
  EXPECT_EQ(Names("."), std::vector<std::string>{"setup.VX2"});
}

TEST_F(SetupFileTest, AReadOnlyFileIsReadButNotSaved) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write a read-only file";
  WriteRaw("setup.VX2", Defaults(0, 16));
  // The file is already whole, so preparing it has nothing to add and must not fail on the missing
  // write permission; only saving does.
  chmod("setup.VX2", 0444);
  barvitko::PrepareSetupFile();
  EXPECT_EQ(barvitko::ReadColourLine().values[1], 56);
  EXPECT_EQ(RunErrorOf([] { barvitko::SaveColourValues({1, 2, 3, 4, 5, 6}); }), 5);
  EXPECT_EQ(ReadRaw("setup.VX2"), Defaults(0, 16));
}

// A configuration shared through a link is read but never saved through
// it, and the error says why.
TEST_F(SetupFileTest, ALinkedFileIsReadButNotSavedAndTheErrorSaysWhy) {
  WriteRaw("sdilene/Setup.VX2", Defaults(0, 16));
  std::filesystem::create_symlink("sdilene/Setup.VX2", "setup.VX2");
  barvitko::PrepareSetupFile();
  EXPECT_EQ(barvitko::ReadColourLine().values[1], 56);
  std::string what;
  EXPECT_EQ(RunErrorOf([] { barvitko::SaveColourValues({1, 2, 3, 4, 5, 6}); }, &what), 5);
  // The message is in code page 852 and has to be converted before it is compared with UTF-8 text.
  EXPECT_NE(platform::ToUtf8(what).find("soubor je odkaz"), std::string::npos) << what;
  EXPECT_EQ(ReadRaw("sdilene/Setup.VX2"), Defaults(0, 16));
}

TEST_F(SetupFileTest, AFileThatCannotBeReplacedIsARunError) {
  MakeDir("setup.VX2");
  // A result of -1 stands for no run error, so the test asks for some error and leaves its number
  // open.
  EXPECT_NE(RunErrorOf([] { barvitko::PrepareSetupFile(); }), -1);
}

}  // namespace
