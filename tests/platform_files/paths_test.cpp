// DOS paths on a case-sensitive UTF-8 file system, and the directory
// operations with their DOS error numbers.
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/dos_path.h"
#include "platform/dos_record_file.h"
#include "platform/dos_text_file.h"
#include "platform/dos_whole_file.h"
#include "tests/support/temp_dir.h"

namespace dos = platform::dos;
using platform::Cp;

namespace {

// Each test starts in a fresh directory that is also the current one, filled with mixed-case and
// non-ASCII names. The calls under test get DOS paths in CP852 with any letter case, while the
// checks look at the same files through their exact UTF-8 host names. A relative path on either
// side therefore means the same place, and a wrong case mapping shows up as a missing or second
// name.
class PathsTest : public TempDirTest {
 protected:
  void SetUp() override {
    // Must run first: it makes the temporary directory current, and the relative names below are
    // created there.
    TempDirTest::SetUp();
    std::filesystem::create_directories("DATA/Sub");
    std::filesystem::create_directories("Kůň");
    WriteRaw("Setup.VX2", "setup\r\n");
    WriteRaw("standardní", "keys\r\n");
    WriteRaw("DATA/Sub/file.txt", "nested\r\n");
    WriteRaw("Kůň/Žluťoučký.txt", "horse\r\n");
  }
};

TEST_F(PathsTest, MapsDosPathsOntoExistingNamesOfAnyCase) {
  struct Case {
    std::string dos;  // CP852
    std::string host;
  };
  // A "." component and a trailing backslash drop out, while ".." stays in the result and the
  // component after it is again matched against the disk. After a component that does not exist
  // the rest keeps its spelling. In ".\\C:\\DATA" the "C:" is such a missing name, not a drive, so
  // the path stays relative.
  const Case cases[] = {
      {".\\SETUP.vx2", "Setup.VX2"},
      {"setup.vx2", "Setup.VX2"},
      {Cp("STANDARDNÍ"), "standardní"},
      {"data\\SUB\\FILE.TXT", "DATA/Sub/file.txt"},
      {".\\Data\\.\\sub\\", "DATA/Sub"},
      {Cp("KŮŇ\\žluťoučký.TXT"), "Kůň/Žluťoučký.txt"},
      {"DATA\\Sub\\..\\SUB\\File.txt", "DATA/Sub/../Sub/file.txt"},
      // Missing components are kept as written, so files can be created.
      {"data\\New\\Made.TXT", "DATA/New/Made.TXT"},
      {"Missing\\Setup.VX2", "Missing/Setup.VX2"},
      // A drive is only a drive at the start.
      {".\\C:\\DATA", "C:/DATA"},
      {"C:setup.vx2", "Setup.VX2"},
  };
  for (const Case& c : cases) EXPECT_EQ(dos::HostPath(c.dos), c.host) << c.dos;
}

TEST_F(PathsTest, PrefersTheExactSpellingAndOtherwiseTheFirstInByteOrder) {
  WriteRaw("abc", "lower");
  WriteRaw("ABC", "upper");
  EXPECT_EQ(dos::HostPath("abc"), "abc");
  EXPECT_EQ(dos::HostPath("ABC"), "ABC");
  // Neither file is spelled "Abc", so byte order decides: 'A' (0x41) sorts before 'a' (0x61) and
  // "ABC" wins.
  EXPECT_EQ(dos::HostPath("Abc"), "ABC");
}

// A lookup of another spelling keeps one listing of the directory while
// the directory stays as it was; a name another program makes or removes
// meanwhile, and one this program renames, is seen at the next lookup.
TEST_F(PathsTest, ALookupSeesWhatOthersAndTheProgramChangeInTheDirectory) {
  // A directory last changed long ago, whose listing is kept.
  auto age = [] {
    // The two entries are the access and the modification time. Every call of age() sets the same
    // second, so the directory can change between two calls and still show an identical
    // modification time.
    const timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, "DATA", old, 0), 0);
  };
  WriteRaw("DATA/Pisar_A.VX2", "a");
  age();
  EXPECT_EQ(dos::HostPath("data\\PISAR_A.vx2"), "DATA/Pisar_A.VX2");
  // Asked before the file exists, so the directory part is matched and the last name stays as
  // written. A listing kept from this lookup lacks Pisar_B, and reusing it after the write below
  // would give the wrong spelling.
  EXPECT_EQ(dos::HostPath("data\\PISAR_B.vx2"), "DATA/PISAR_B.vx2");
  WriteRaw("DATA/Pisar_B.VX2", "b");  // another workstation
  EXPECT_EQ(dos::HostPath("data\\PISAR_B.vx2"), "DATA/Pisar_B.VX2");
  // Aged again so that the removal moves the modification time from the old second to the present.
  age();
  std::filesystem::remove("DATA/Pisar_A.VX2");
  EXPECT_EQ(dos::HostPath("data\\PISAR_A.vx2"), "DATA/PISAR_A.vx2");
  // The program's own rename, with the directory's time put back as a
  // coarse clock could leave it.
  age();
  // This lookup sees the directory at the aged time with Pisar_B still in it. After the rename
  // age() restores that same time, so the modification time alone cannot reveal the change.
  EXPECT_EQ(dos::HostPath("data\\pisar_b.vx2"), "DATA/Pisar_B.VX2");
  ASSERT_EQ(dos::TryRename("DATA\\Pisar_B.VX2", "DATA\\Pisar_C.VX2"), 0);
  age();
  // The old name matches nothing any more and comes back as written; a stale listing would still
  // give Pisar_B.VX2.
  EXPECT_EQ(dos::HostPath("data\\pisar_b.vx2"), "DATA/pisar_b.vx2");
  EXPECT_EQ(dos::HostPath("data\\pisar_c.vx2"), "DATA/Pisar_C.VX2");
}

TEST_F(PathsTest, AbsoluteDosPathsFromGetDirNameTheSameDirectory) {
  const std::string here = dos::GetDir();
  // An assertion, because the paths below are built on this prefix.
  ASSERT_EQ(here.substr(0, 3), "C:\\");
  EXPECT_EQ(dos::HostPath(here + "\\data\\SUB"), root_.string() + "/DATA/Sub");
  // The drive letter counts in either case, and the root of the drive is the root of the host file
  // system.
  EXPECT_EQ(dos::HostPath("c:\\"), "/");
  EXPECT_EQ(dos::HostPath("\\"), "/");
  EXPECT_TRUE(dos::FileExists(here + "\\DATA\\SUB\\FILE.TXT"));
}

TEST_F(PathsTest, ExistenceChecksTellFilesFromDirectories) {
  EXPECT_TRUE(dos::FileExists("SETUP.VX2"));
  EXPECT_FALSE(dos::FileExists("data"));
  EXPECT_TRUE(dos::DirectoryExists("data\\sub"));
  EXPECT_FALSE(dos::DirectoryExists("setup.vx2"));
  EXPECT_FALSE(dos::FileExists("Nothing.VX2"));
  EXPECT_FALSE(dos::FileExists(".\\C:\\DATA"));
  EXPECT_FALSE(dos::DirectoryExists(".\\C:\\DATA"));
}

TEST_F(PathsTest, FilesOpenAndAreRewrittenUnderAnyCaseWithoutASecondCopy) {
  dos::TextFile in(".\\SETUP.vx2");
  in.Reset();
  EXPECT_EQ(in.ReadLn(255), "setup");
  in.Close();

  // The target is found as "standardní" and keeps that name; the spelling passed in is used only
  // to find it.
  dos::ReplaceFileContent(Cp("STANDARDNÍ"), "std$$$.$$$", "new\r\n");
  EXPECT_EQ(ReadRaw("standardní"), "new\r\n");

  // A file created in a directory written in another case lands in it.
  dos::ReplaceFileContent("data\\sub\\Made.txt", "made$$$.$$$", "");
  // The full listings also prove that neither a second spelling nor a temporary file was left
  // behind.
  EXPECT_EQ(Names("."), (std::vector<std::string>{"DATA", "Kůň", "Setup.VX2", "standardní"}));
  EXPECT_EQ(Names("DATA/Sub"), (std::vector<std::string>{"Made.txt", "file.txt"}));
}

TEST_F(PathsTest, OperationsReportTheDosErrorNumbers) {
  WriteRaw("Other.VX2", "other");
  struct Case {
    const char* what;
    std::function<int()> run;
    int code;
  };
  // Error 2 means that only the last name is missing, 3 that a directory on the way is missing or
  // is a file, and 5 that the target exists but the operation is refused. ChDir needs its last
  // name to be a directory as well, so it gives 3 where a file operation would give 2.
  const Case cases[] = {
      {"reset missing file", [] { return dos::TextFile("Nic.VX2").TryReset(); }, 2},
      {"reset in missing dir", [] { return dos::TextFile("Nic\\Setup.VX2").TryReset(); }, 3},
      {"reset below a file", [] { return dos::TextFile("Setup.VX2\\x").TryReset(); }, 3},
      {"reset a directory", [] { return dos::TextFile("DATA").TryReset(); }, 5},
      {"replace a directory", [] { return dos::TryReplaceFileContent("data", "x$$$.$$$", "x"); }, 5},
      {"replace in missing dir", [] { return dos::TryReplaceFileContent("Nic\\a.txt", "x$$$.$$$", "x"); }, 3},
      {"change missing file", [] { return dos::TryChangeFileContent("Nic.txt", "x$$$.$$$", 4096, [](const std::string& old) { return old; }); }, 2},
      {"record reset missing", [] { return dos::RecordFile("Nic.VX2", 4).TryReset(); }, 2},
      {"read whole dir", [] { std::string s; return dos::TryReadWholeFile("DATA", s, 4096); }, 5},
      {"read whole missing", [] { std::string s; return dos::TryReadWholeFile("x\\y", s, 4096); }, 3},
      {"chdir missing", [] { return dos::TryChDir("Nic"); }, 3},
      {"chdir to a file", [] { return dos::TryChDir("Setup.VX2"); }, 3},
      {"mkdir existing", [] { return dos::TryMkDir("DATA"); }, 5},
      {"mkdir existing other case", [] { return dos::TryMkDir("data"); }, 5},
      {"mkdir in missing dir", [] { return dos::TryMkDir("Nic\\Sub"); }, 3},
      {"erase missing", [] { return dos::TryErase("Nic.VX2"); }, 2},
      {"erase in missing dir", [] { return dos::TryErase("Nic\\Nic.VX2"); }, 3},
      {"erase a directory", [] { return dos::TryErase("Data\\Sub"); }, 5},
      {"rename missing", [] { return dos::TryRename("Nic.VX2", "Jiny.VX2"); }, 2},
      {"rename onto existing", [] { return dos::TryRename("setup.vx2", "OTHER.vx2"); }, 5},
      {"rename into missing dir", [] { return dos::TryRename("Setup.VX2", "Nic\\S.VX2"); }, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(c.run(), c.code) << c.what;
  // None of the failures touched a file.
  EXPECT_EQ(ReadRaw("Setup.VX2"), "setup\r\n");
  EXPECT_EQ(ReadRaw("Other.VX2"), "other");
  EXPECT_TRUE(std::filesystem::is_directory("DATA/Sub"));
  // A failed operation must not create the missing parent directory either.
  EXPECT_FALSE(Exists("Nic"));
}

TEST_F(PathsTest, PlainFormsThrowRunErrorNamingOperationAndPath) {
  std::string what;
  EXPECT_EQ(RunErrorOf([] { dos::TextFile(".\\Missing.VX2").Reset(); }, &what), 2);
  // The message carries the path as the caller wrote it, with backslashes and the leading ".\\",
  // not the host path.
  EXPECT_EQ(what, "Reset .\\Missing.VX2");
  EXPECT_EQ(RunErrorOf([] { dos::Erase("Nic\\X"); }, &what), 3);
  EXPECT_EQ(what, "Erase Nic\\X");
  EXPECT_EQ(RunErrorOf([] { dos::ChDir("Nic"); }, &what), 3);
  EXPECT_EQ(what, "ChDir Nic");
  EXPECT_EQ(RunErrorOf([] { dos::ReadWholeFile("Nic.txt", 4096); }, &what), 2);
  EXPECT_NE(what.find("Nic.txt"), std::string::npos);
  EXPECT_EQ(RunErrorOf([] { dos::Rename("Nic.txt", "B.txt"); }, &what), 2);
  EXPECT_NE(what.find("Nic.txt"), std::string::npos);
}

TEST_F(PathsTest, EraseRenameAndMkDirWorkThroughAnyCase) {
  dos::Erase(".\\setup.VX2");
  EXPECT_FALSE(Exists("Setup.VX2"));

  dos::Rename(Cp("KŮŇ\\ŽLUŤOUČKÝ.TXT"), Cp("kůň\\Kobyla.txt"));
  EXPECT_EQ(Names("Kůň"), std::vector<std::string>{"Kobyla.txt"});
  EXPECT_EQ(ReadRaw("Kůň/Kobyla.txt"), "horse\r\n");

  // Moving into another directory of the same drive is a rename too.
  dos::Rename("data\\sub\\FILE.txt", "Moved.TXT");
  EXPECT_EQ(ReadRaw("Moved.TXT"), "nested\r\n");

  // Only the letter case changes: the file takes the name as written.
  dos::Rename("moved.txt", "MOVED.txt");
  EXPECT_TRUE(Exists("MOVED.txt"));
  EXPECT_FALSE(Exists("Moved.TXT"));

  EXPECT_EQ(dos::TryMkDir(Cp("data\\Nový")), 0);
  EXPECT_TRUE(std::filesystem::is_directory("DATA/Nový"));
}

TEST_F(PathsTest, ChDirAndGetDirRoundTrip) {
  const std::string start = dos::GetDir();
  dos::ChDir("data\\SUB");
  // The spelling on disk is reported, not the one passed to ChDir.
  EXPECT_EQ(dos::GetDir(), start + "\\DATA\\Sub");
  EXPECT_EQ(std::filesystem::current_path(), root_ / "DATA" / "Sub");
  EXPECT_TRUE(dos::FileExists("File.TXT"));
  dos::ChDir("..\\..");
  EXPECT_EQ(dos::GetDir(), start);
  dos::ChDir(Cp("kůň"));
  // GetDir answers in CP852, so the expected name has to be converted too.
  EXPECT_EQ(dos::GetDir(), start + Cp("\\Kůň"));
  dos::ChDir(start);
  EXPECT_EQ(std::filesystem::current_path(), root_);
  // This leaves the temporary directory; TearDown returns to the earlier directory before it
  // removes the tree.
  dos::ChDir("C:\\");
  EXPECT_EQ(dos::GetDir(), "C:\\");
}

TEST_F(PathsTest, DiskFreeReportsTheSpaceOfTheCurrentDirectory) {
  // Two file systems of different sizes tell whose space is reported.
  for (const char* dir : {"C:\\dev\\shm", "C:\\TMP"}) {
    dos::ChDir(dir);
    // Measured after ChDir, so "." is the directory whose space DiskFree has to report.
    const auto expected = static_cast<int64_t>(std::filesystem::space(".").available);
    // 64 << 20 is 67,108,864 bytes, the difference allowed between the two measurements.
    const int64_t slack = 64 << 20;  // other programs write meanwhile
    EXPECT_NEAR(static_cast<double>(dos::DiskFree()), static_cast<double>(expected),
                static_cast<double>(slack))
        << dir;
  }
}

}  // namespace
