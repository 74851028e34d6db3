#include "course_data/configuration.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/errors.h"
#include "tests/support/temp_dir.h"
#include "tests/support/unprivileged.h"

namespace {

using course_data::Configuration;

// What a freshly created "Setup.VX2" holds, line by line.
const std::vector<std::string>& Defaults() {
  static const std::vector<std::string> lines = {
      "{ Cesta k textovym souborum }",
      ".",
      "{ Zvuk: On/Off [Off] }",
      "Off",
      "{ Klavesnice }",
      "standardn\xA1",  // standardní in CP852
      "{ Profi mod - na konci radku necekat na <Enter>: Yes/No/Don't care [No] }",
      "No",
      "{ Definice barev: LGR DGR WHT BLK LRD RED }",
      "7 56 63 0 60 4 ",
      "{ Maximalni % chyb: na zacatku, na konci [1.20 0.60] }",
      "1.20 0.60",
      "{ Minimalni rychlost v CPM: na zacatku, na konci [60 300] }",
      "60 300",
      "{ Maximalni variacni koeficient v %: na zacatku, na konci [90 40] }",
      "90 40",
  };
  return lines;
}

// Default lines [from, to] (1-based), each with CR LF.
std::string DefaultLines(int from, int to) {
  std::string text;
  for (int n = from; n <= to; ++n) text += Defaults()[n - 1] + "\r\n";
  return text;
}

// The first lineCount lines of the defaults, some replaced.
std::string SetupText(const std::map<int, std::string>& changed, int lineCount = 16) {
  std::string text;
  for (int n = 1; n <= lineCount; ++n) {
    const auto it = changed.find(n);
    text += (it != changed.end() ? it->second : Defaults()[n - 1]) + "\r\n";
  }
  return text;
}

class ConfigurationTest : public TempDirTest {
 protected:
  void Read(const std::string& dataDir = ".\\") {
    course_data::ReadConfiguration(config, dataDir);
  }
  // The line the keyboard reader gets next from the open file.
  std::string NextHandedOverLine() { return config.setupFile->ReadLn(255); }

  Configuration config;
};

TEST_F(ConfigurationTest, MissingFileIsCreatedInTheCurrentDirectoryByteForByte) {
  MakeDir("DATA");
  Read(".\\DATA\\");

  EXPECT_FALSE(Exists("DATA/Setup.VX2"));
  ASSERT_TRUE(Exists("Setup.VX2"));
  EXPECT_EQ(ReadRaw("Setup.VX2"), DefaultLines(1, 16));

  EXPECT_EQ(config.textDir, ".\\DATA\\.\\");
  EXPECT_FALSE(config.soundOn);
  EXPECT_FALSE(config.joinLines);
  EXPECT_FALSE(config.hybridLineEnd);
  EXPECT_DOUBLE_EQ(config.maxErrorStart, 1.20);
  EXPECT_DOUBLE_EQ(config.maxErrorEnd, 0.60);
  EXPECT_EQ(config.minSpeedStart, 60);
  EXPECT_EQ(config.minSpeedEnd, 300);
  EXPECT_EQ(config.maxVariationStart, 90);
  EXPECT_EQ(config.maxVariationEnd, 40);
  EXPECT_EQ(config.paletteValue, (std::array<uint8_t, 6>{7, 56, 63, 0, 60, 4}));

  ASSERT_TRUE(config.setupFile && config.setupFile->IsOpen());
  EXPECT_EQ(NextHandedOverLine(), "{ Klavesnice }");
  EXPECT_EQ(NextHandedOverLine(), platform::Cp("standardní"));
}

TEST_F(ConfigurationTest, SoundIsOnOnlyForALineOfExactlyOn) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"ON", true},   {"on", true},   {"On", true},  {"oN", true},   {"Off", false},
      {"O", false},   {"", false},    {"On ", false}, {"Onx", false}, {" On", false},
  };
  for (const auto& [line, on] : cases) {
    SCOPED_TRACE("line 4 = \"" + line + "\"");
    WriteRaw("Setup.VX2", SetupText({{4, line}}));
    Read();
    EXPECT_EQ(config.soundOn, on);
  }
}

TEST_F(ConfigurationTest, LineEndModeFromLine8) {
  struct Case {
    std::string line;
    bool join, hybrid;
  };
  const std::vector<Case> cases = {
      {"Yes", true, false},         {"YES", true, false},  {"yes please", true, false},
      {"yesterday", true, false},   {"No", false, false},  {"no", false, false},
      {"Don't care", false, true},  {"ano", false, true},  {"", false, true},
      {"No ", false, true},         {"Nope", false, true}, {"N", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line 8 = \"" + c.line + "\"");
    WriteRaw("Setup.VX2", SetupText({{8, c.line}}));
    Read();
    EXPECT_EQ(config.joinLines, c.join);
    EXPECT_EQ(config.hybridLineEnd, c.hybrid);
  }
}

// The text directory ends in a backslash and lies in the data or the
// current directory: one elsewhere (the drive's root, another drive's
// path, a way out with "..", a link out) is refused, and the own texts
// are looked for in the data directory.
TEST_F(ConfigurationTest, TextDirectoryAlwaysEndsInABackslashAndStaysInTheClass) {
  MakeDir("DATA");
  MakeDir("DATA/texty");
  std::filesystem::create_symlink("/etc", "DATA/ven");
  const std::string long100(100, 'x');
  struct Case {
    std::string dataDir, line, textDir;
    bool refused;
  };
  const std::vector<Case> cases = {
      {".\\", "", ".\\", true},
      {".\\DATA\\", "", ".\\DATA\\", false},
      {".\\", "texty", "texty\\", false},
      {".\\", "texty\\", "texty\\", false},
      {".\\", "C:\\KURS\\TEXTY", ".\\", true},
      {".\\DATA\\", "texty", ".\\DATA\\texty\\", false},
      {".\\DATA\\", "..\\..\\..", ".\\DATA\\.\\", true},
      {".\\DATA\\", "ven", ".\\DATA\\.\\", true},
      {".\\", "\\etc", ".\\", true},
      {".\\", long100, std::string(79, 'x') + "\\", false},
      {".\\DATA\\", long100, ".\\DATA\\" + std::string(72, 'x') + "\\", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dataDir " + c.dataDir + ", line 2 = \"" + c.line + "\"");
    const std::string setup = SetupText({{2, c.line}});
    WriteRaw("Setup.VX2", setup);
    if (c.dataDir != ".\\") WriteRaw("DATA/Setup.VX2", setup);
    Read(c.dataDir);
    EXPECT_EQ(config.textDir, c.textDir);
    EXPECT_EQ(config.textDirRefused, c.refused);
    EXPECT_LE(config.textDir.size(), 80u);
  }
}

TEST_F(ConfigurationTest, DifficultyIsCorrectedIntoItsRangesAndOrder) {
  struct Case {
    std::string errors, speeds, variations;
    double errorStart, errorEnd;
    int speedStart, speedEnd, variationStart, variationEnd;
  };
  const std::vector<Case> cases = {
      {"2 0.1", "500 30", "10 200", 1.5, 0.2, 40, 500, 100, 20},
      {"0.5 1.0", "300 60", "40 90", 1.0, 0.5, 60, 300, 90, 40},
      {"1.5 0.2", "40 700", "100 20", 1.5, 0.2, 40, 700, 100, 20},
      {"0 0", "0 0", "0 0", 0.2, 0.2, 40, 40, 20, 20},
      {"-1 9", "-5 70000", "-3 1000", 1.5, 0.2, 40, 700, 100, 20},
      {"1.2e0 6E-1", "+60 300", "90 40", 1.2, 0.6, 60, 300, 90, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.errors + " / " + c.speeds + " / " + c.variations);
    WriteRaw("Setup.VX2", SetupText({{12, c.errors}, {14, c.speeds}, {16, c.variations}}));
    Read();
    EXPECT_DOUBLE_EQ(config.maxErrorStart, c.errorStart);
    EXPECT_DOUBLE_EQ(config.maxErrorEnd, c.errorEnd);
    EXPECT_EQ(config.minSpeedStart, c.speedStart);
    EXPECT_EQ(config.minSpeedEnd, c.speedEnd);
    EXPECT_EQ(config.maxVariationStart, c.variationStart);
    EXPECT_EQ(config.maxVariationEnd, c.variationEnd);
  }
}

TEST_F(ConfigurationTest, FileEndingInsideTheDifficultyReadsZerosCorrectedByTheRanges) {
  const std::string setup = SetupText({{12, "1.0 0.5"}}, 13);
  WriteRaw("Setup.VX2", setup);
  Read();
  EXPECT_DOUBLE_EQ(config.maxErrorStart, 1.0);
  EXPECT_DOUBLE_EQ(config.maxErrorEnd, 0.5);
  EXPECT_EQ(config.minSpeedStart, 40);
  EXPECT_EQ(config.minSpeedEnd, 40);
  EXPECT_EQ(config.maxVariationStart, 20);
  EXPECT_EQ(config.maxVariationEnd, 20);
  EXPECT_EQ(ReadRaw("Setup.VX2"), setup);  // nothing appended
}

TEST_F(ConfigurationTest, FallsBackToTheCurrentDirectoryAndPrefersTheDataDirectory) {
  MakeDir("DATA");
  WriteRaw("Setup.VX2", SetupText({{2, "here"}}));
  Read(".\\DATA\\");
  EXPECT_EQ(config.textDir, ".\\DATA\\here\\");
  EXPECT_FALSE(Exists("DATA/Setup.VX2"));

  WriteRaw("DATA/setup.vx2", SetupText({{2, "there"}}));
  Read(".\\DATA\\");
  EXPECT_EQ(config.textDir, ".\\DATA\\there\\");
}

TEST_F(ConfigurationTest, ShortFilesAreCompletedWithTheMissingDefaultLines) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  };
  const std::string eight = SetupText({{8, "Yes"}}, 8);
  const std::string eightUnended = eight.substr(0, eight.size() - 2);
  const std::string ten = SetupText({{10, "1 2 3 4 5 6"}}, 10);
  const std::string nine = SetupText({}, 9);
  const std::string four = SetupText({{2, "texty"}, {4, "On"}}, 4);
  const std::vector<Case> cases = {
      {"ends after line 8", eight, eight + DefaultLines(9, 16)},
      {"line 8 without its line end", eightUnended, eight + DefaultLines(9, 16)},
      {"ends after line 10", ten, ten + DefaultLines(11, 16)},
      {"ends after the colour comment", nine, nine + DefaultLines(10, 16)},
      {"ends after line 4", four, four + DefaultLines(5, 16)},
      {"empty", "", DefaultLines(1, 16)},
      {"ends with code 26", eight + "\x1A", eight + DefaultLines(9, 16)},
      // Appended after the code 26, the lines would stay hidden and the
      // file would grow at every start.
      {"code 26 long before the end", eight + "\x1A" + std::string(300, 'x'),
       eight + DefaultLines(9, 16) + "\x1A" + std::string(300, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteRaw("Setup.VX2", c.before);
    Read();
    EXPECT_EQ(ReadRaw("Setup.VX2"), c.after);
    EXPECT_DOUBLE_EQ(config.maxErrorStart, 1.20);
    EXPECT_EQ(config.minSpeedEnd, 300);
    EXPECT_EQ(config.maxVariationStart, 90);
    EXPECT_EQ(NextHandedOverLine(), Defaults()[4]);
    config.setupFile.reset();

    // The completed file reads again without complaint and unchanged.
    Read();
    EXPECT_EQ(ReadRaw("Setup.VX2"), c.after);
  }
}

TEST_F(ConfigurationTest, ShortFileValuesOfThisRun) {
  WriteRaw("Setup.VX2", SetupText({{2, "texty"}, {4, "On"}}, 4));
  Read();
  // Lines 5-8 were missing: this run reads the default lines it wrote in,
  // as every later run will.
  EXPECT_TRUE(config.soundOn);
  EXPECT_EQ(config.textDir, "texty\\");
  EXPECT_FALSE(config.hybridLineEnd);
  EXPECT_FALSE(config.joinLines);
  Configuration again;
  course_data::ReadConfiguration(again, ".\\");
  EXPECT_EQ(again.textDir, config.textDir);
  EXPECT_EQ(again.soundOn, config.soundOn);
  EXPECT_EQ(again.hybridLineEnd, config.hybridLineEnd);
  EXPECT_EQ(again.paletteValue, config.paletteValue);
  again.setupFile.reset();
  EXPECT_EQ(config.paletteValue, (std::array<uint8_t, 6>{7, 56, 63, 0, 60, 4}));

  WriteRaw("Setup.VX2", SetupText({{10, "1 2 3 4 5 6"}}, 10));
  Read();
  EXPECT_EQ(config.paletteValue, (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}));
}

TEST_F(ConfigurationTest, AppendsToTheFileItRead) {
  MakeDir("DATA");
  WriteRaw("DATA/Setup.VX2", SetupText({}, 8));
  Read(".\\DATA\\");
  EXPECT_EQ(ReadRaw("DATA/Setup.VX2"), DefaultLines(1, 16));
  EXPECT_FALSE(Exists("Setup.VX2"));
}

TEST_F(ConfigurationTest, PaletteValuesAreReadAsBytes) {
  WriteRaw("Setup.VX2", SetupText({{10, "1 2  3 4 5 300 "}}));
  Read();
  EXPECT_EQ(config.paletteValue, (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 300 & 0xFF}));
  EXPECT_EQ(course_data::DefaultPaletteValues(), (std::array<uint8_t, 6>{7, 56, 63, 0, 60, 4}));
}

TEST_F(ConfigurationTest, ANonNumericValueIsRunTimeError106) {
  const std::vector<std::pair<int, std::string>> cases = {
      {10, "7 56 x 0 60 4"}, {10, "7 56 63"},  // the comment on line 11 is read on
      {12, "1,20 0.60"},     {14, "60 fast"}, {16, "ninety 40"},
  };
  for (const auto& [line, text] : cases) {
    SCOPED_TRACE("line " + std::to_string(line) + " = " + text);
    WriteRaw("Setup.VX2", SetupText({{line, text}}));
    EXPECT_EQ(RunErrorOf([&] { Read(); }), 106);
  }
}

TEST_F(ConfigurationTest, StablesAreAvailableWhenTheFirstLineNamesADirectoryBeforeABlank) {
  MakeDir("3A");
  struct Case {
    const char* name;
    const char* content;  // nullptr: no stables file
    bool available;
  };
  const std::vector<Case> cases = {
      {"no stables file", nullptr, false},
      {"empty file", "", false},
      {"directory and name", "3A Trida 3.A\r\n4B Trida 4.B\r\n", true},
      {"directory only", "3A\r\n", false},
      {"missing directory", "9Z Trida 9.Z\r\n", false},
      {"leading blank", " 3A Trida\r\n", false},
      {"blank beyond 19 characters", "3A_______________________ x\r\n", false},
  };
  const auto before = std::filesystem::current_path();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("staje.vx2");
    if (c.content) WriteRaw("staje.vx2", c.content);
    EXPECT_EQ(course_data::StablesListed(), c.available);
    Read();
    EXPECT_EQ(config.stablesAvailable, c.available);
    EXPECT_EQ(std::filesystem::current_path(), before);
  }
}

// A class directory whose name code page 852 cannot spell (Cyrillic here)
// is still the one returned to after the stables directory was tried.
TEST_F(ConfigurationTest, StablesCheckReturnsToADirectoryThatCodePage852CannotName) {
  const std::filesystem::path classDir = std::filesystem::current_path() / "Класс";
  std::filesystem::create_directories(classDir / "3A");
  std::filesystem::current_path(classDir);
  WriteRaw("staje.vx2", "3A Trida 3.A\r\n");
  EXPECT_TRUE(course_data::StablesListed());
  EXPECT_EQ(std::filesystem::current_path(), classDir);
}

TEST_F(ConfigurationTest, StablesFileNameIsMatchedWithoutRegardToCase) {
  MakeDir("Ucebna");
  WriteRaw("STAJE.VX2", "ucebna Prvni skupina\r\n");
  EXPECT_TRUE(course_data::StablesListed());
}

}  // namespace

namespace {

// ReadConfiguration in a child process, as an unprivileged user where the
// tests run as root: its exit code, or the run-time error's number.
int ReadAsAnotherUser() {
  return AsUnprivileged([] {
    try {
      course_data::Configuration c;
      course_data::ReadConfiguration(c, ".\\");
    } catch (const platform::RunError& e) {
      return e.code();
    }
    return 0;
  });
}

}  // namespace

// Completing a short file goes through a temporary file: a disk that fills
// half-way leaves the file as it was, never half a line that every later
// start would read as the strictest limits.
TEST_F(ConfigurationTest, AFullDiskWhileCompletingLeavesTheFileAsItWas) {
  const std::string shortSetup = SetupText({}, 8);
  WriteRaw("Setup.VX2", shortSetup);
  // In a child, which takes a file-size limit the way a full disk refuses.
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlim_t room = DefaultLines(1, 8).size() + 40;
    const rlimit limit{room, room};
    setrlimit(RLIMIT_FSIZE, &limit);
    int result = 0;
    try {
      course_data::Configuration c;
      course_data::ReadConfiguration(c, ".\\");
    } catch (const platform::RunError& e) {
      result = e.code();
    }
    _exit(result);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  const int code = WEXITSTATUS(status);
  EXPECT_EQ(code, 101);
  EXPECT_EQ(ReadRaw("Setup.VX2"), shortSetup);
  EXPECT_EQ(Names("."), std::vector<std::string>{"Setup.VX2"});
}

// A file that exists but cannot be read is the error of its open; it is
// never taken for a missing one and overwritten with the defaults.
TEST_F(ConfigurationTest, AnUnreadableFileIsAnErrorAndStaysAsItIs) {
  const std::string mine = SetupText({{4, "On"}});
  WriteRaw("Setup.VX2", mine);
  std::filesystem::permissions(root_, std::filesystem::perms(0777));
  std::filesystem::permissions("Setup.VX2", std::filesystem::perms(0200));
  if (geteuid() == 0) {
    ASSERT_EQ(chown("Setup.VX2", 65534, 65534), 0);
  }
  const int code = ReadAsAnotherUser();
  if (code == kCannotRunUnprivileged) GTEST_SKIP() << "no other user to run as";
  EXPECT_EQ(code, 5);
  EXPECT_EQ(ReadRaw("Setup.VX2"), mine);
}

// A FIFO (or a device) where the file should be is refused at once: the
// start never blocks on it.
TEST_F(ConfigurationTest, AFifoIsNotAConfigurationFile) {
  ASSERT_EQ(mkfifo("Setup.VX2", 0644), 0);
  EXPECT_EQ(RunErrorOf([&] { Read(); }), 5);
}

// Twenty workstations start at once on a class without Setup.VX2: one
// makes it whole, the others read it; nobody meets half a file.
TEST_F(ConfigurationTest, TwentyFirstStartsAtOnceAllReadTheWholeDefaults) {
  std::vector<pid_t> children;
  for (int i = 0; i < 20; ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      int code = 0;
      try {
        course_data::Configuration c;
        course_data::ReadConfiguration(c, ".\\");
        if (c.textDir != ".\\" || c.minSpeedEnd != 300) code = 99;
      } catch (const platform::RunError& e) {
        code = e.code();
        fprintf(stderr, "%s\n", e.what());
      }
      _exit(code);
    }
    children.push_back(pid);
  }
  for (const pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  EXPECT_EQ(ReadRaw("Setup.VX2"), DefaultLines(1, 16));
  EXPECT_EQ(Names("."), std::vector<std::string>{"Setup.VX2"});
}

// One configuration shared by several classes through a symlink is read
// through it; when it lacks lines it is used with the defaults for them
// and left as it is (the course says so). Nothing is created through a
// dangling link.
TEST_F(ConfigurationTest, ASymlinkedFileIsReadButNeverWritten) {
  MakeDir("shared");
  const std::string lacking = SetupText({{4, "On"}}, 8);
  WriteRaw("shared/Setup.VX2", lacking);
  std::filesystem::create_symlink("shared/Setup.VX2", "Setup.VX2");
  Read();
  EXPECT_TRUE(config.soundOn);
  EXPECT_TRUE(config.leftIncomplete);
  EXPECT_EQ(config.paletteValue, course_data::DefaultPaletteValues());
  EXPECT_EQ(config.minSpeedEnd, 300);
  EXPECT_EQ(NextHandedOverLine(), "{ Klavesnice }");
  config.setupFile.reset();
  EXPECT_EQ(ReadRaw("shared/Setup.VX2"), lacking);
  EXPECT_TRUE(std::filesystem::is_symlink("Setup.VX2"));

  // Complete: read as any other, nothing said.
  WriteRaw("shared/Setup.VX2", SetupText({{10, "1 2 3 4 5 6"}}));
  Read();
  EXPECT_FALSE(config.leftIncomplete);
  EXPECT_EQ(config.paletteValue, (std::array<uint8_t, 6>{1, 2, 3, 4, 5, 6}));
  config.setupFile.reset();

  std::filesystem::remove("Setup.VX2");
  std::filesystem::create_symlink("shared/missing", "Setup.VX2");
  EXPECT_EQ(RunErrorOf([&] { Read(); }), 2);
  EXPECT_FALSE(Exists("shared/missing"));
}
