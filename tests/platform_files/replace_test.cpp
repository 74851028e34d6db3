// Replacing a file whole: whatever fails, the target is the old file or
// the new one; the temporary file is our own, the target keeps its mode
// and owner, and nothing is written through a symlink.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "other_process.h"
#include "platform/dos_errors.h"
#include "platform/dos_path.h"
#include "platform/dos_record_file.h"
#include "platform/dos_text_file.h"
#include "platform/dos_whole_file.h"
#include "tests/support/gone_process.h"
#include "tests/support/temp_dir.h"

namespace dos = platform::dos;

namespace {

class ReplaceTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    MakeDir("Data");
    WriteRaw("Data/Pisar_A.VX2", "old\r\n");
  }
  static struct stat Stat(const std::string& hostPath) {
    struct stat st {};
    EXPECT_EQ(lstat(hostPath.c_str(), &st), 0) << hostPath;
    return st;
  }
  // Runs f in a child process and returns its exit code (-1 on a signal).
  static int InChild(const std::function<int()>& f) {
    const pid_t pid = fork();
    if (pid == 0) _exit(f());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(ReplaceTest, TheNewContentTakesTheOldNameAndNoTemporaryFileStays) {
  dos::ReplaceFileContent("DATA\\pisar_a.vx2", "vx2$$$.$$$", "new\r\n");
  EXPECT_EQ(ReadRaw("Data/Pisar_A.VX2"), "new\r\n");
  EXPECT_EQ(Names("Data"), std::vector<std::string>{"Pisar_A.VX2"});
  EXPECT_EQ(Names("."), std::vector<std::string>{"Data"});

  // A target that did not exist is created with the usual mode.
  const mode_t mask = umask(022);
  EXPECT_EQ(dos::TryReplaceFileContent("Data\\Pisar_B.VX2", "vx2$$$.$$$", "b\r\n"), 0);
  umask(mask);
  EXPECT_EQ(ReadRaw("Data/Pisar_B.VX2"), "b\r\n");
  EXPECT_EQ(Stat("Data/Pisar_B.VX2").st_mode & 07777, 0644u);
}

TEST_F(ReplaceTest, AnUnchangedFileIsLeftAloneAndAChangedOneKeepsItsMode) {
  chmod("Data/Pisar_A.VX2", 0664);
  const struct stat before = Stat("Data/Pisar_A.VX2");
  EXPECT_EQ(dos::TryReplaceFileContent("Data\\Pisar_A.VX2", "vx2$$$.$$$", "old\r\n"), 0);
  const struct stat same = Stat("Data/Pisar_A.VX2");
  EXPECT_EQ(same.st_ino, before.st_ino);
  EXPECT_EQ(same.st_mtim.tv_nsec, before.st_mtim.tv_nsec);

  EXPECT_EQ(dos::TryReplaceFileContent("Data\\Pisar_A.VX2", "vx2$$$.$$$", "new\r\n"), 0);
  const struct stat after = Stat("Data/Pisar_A.VX2");
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mode & 07777, 0664u);
}

TEST_F(ReplaceTest, AForeignOwnerAndGroupAreKept) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  ASSERT_EQ(chown("Data/Pisar_A.VX2", 1234, 4321), 0);
  ASSERT_EQ(chmod("Data/Pisar_A.VX2", 0660), 0);
  EXPECT_EQ(dos::TryReplaceFileContent("Data\\Pisar_A.VX2", "vx2$$$.$$$", "new\r\n"), 0);
  const struct stat st = Stat("Data/Pisar_A.VX2");
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 4321u);
  EXPECT_EQ(st.st_mode & 07777, 0660u);
}

TEST_F(ReplaceTest, NothingIsWrittenThroughASymlink) {
  WriteRaw("victim", "precious\n");
  // At the target: refused, the link and what it points to unchanged.
  ASSERT_EQ(symlink("../victim", "Data/Pisar_B.VX2"), 0);
  EXPECT_EQ(dos::TryReplaceFileContent("Data\\Pisar_B.VX2", "vx2$$$.$$$", "x"), dos::kAccessDenied);
  EXPECT_EQ(RunErrorOf([] { dos::ReplaceFileContent("Data\\Pisar_B.VX2", "vx2$$$.$$$", "x"); }), 5);
  EXPECT_TRUE(dos::IsSymlink("Data\\Pisar_B.VX2"));
  // At the fixed temporary name and at the names this process would pick:
  // not followed, and the replace still works.
  ASSERT_EQ(symlink("../victim", "Data/vx2$$$.$$$"), 0);
  for (int n = 1; n <= 3; ++n) {
    const std::string name = "Data/vx2$$$.$$$." + std::to_string(getpid()) + "." + std::to_string(n);
    ASSERT_EQ(symlink("../victim", name.c_str()), 0);
  }
  EXPECT_EQ(dos::TryReplaceFileContent("Data\\Pisar_A.VX2", "vx2$$$.$$$", "new\r\n"), 0);
  EXPECT_EQ(ReadRaw("Data/Pisar_A.VX2"), "new\r\n");
  EXPECT_EQ(ReadRaw("victim"), "precious\n");
  EXPECT_FALSE(dos::IsSymlink("Data\\Pisar_A.VX2"));
  // A dangling link where a file is to be created is not followed either.
  ASSERT_EQ(symlink("../created", "Data/Setup.VX2"), 0);
  EXPECT_EQ(dos::TryReplaceFileContent("Data\\Setup.VX2", "Setup.$$$", "x"), dos::kAccessDenied);
  EXPECT_EQ(dos::TryCreateFileContent("Data\\Setup.VX2", "Setup.$$$", "x"), dos::kFileExists);
  EXPECT_FALSE(Exists("created"));
}

TEST_F(ReplaceTest, AFailureAtAnyStepLeavesTheOldFileAndNoTemporaryFile) {
  // The disk fills while the temporary file is written.
  const int full = InChild([] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{3, 3};
    setrlimit(RLIMIT_FSIZE, &limit);
    return dos::TryReplaceFileContent("Data\\Pisar_A.VX2", "vx2$$$.$$$", "much longer\r\n");
  });
  EXPECT_EQ(full, dos::kWriteError);
  EXPECT_EQ(ReadRaw("Data/Pisar_A.VX2"), "old\r\n");
  EXPECT_EQ(Names("Data"), std::vector<std::string>{"Pisar_A.VX2"});

  MakeDir("Data/Dir/keep");
  EXPECT_EQ(dos::TryReplaceFileContent("Data\\DIR", "vx2$$$.$$$", "x"), dos::kAccessDenied);
  EXPECT_EQ(dos::TryReplaceFileContent("Nic\\Pisar_A.VX2", "vx2$$$.$$$", "x"), dos::kPathNotFound);
  EXPECT_TRUE(std::filesystem::is_directory("Data/Dir/keep"));
  EXPECT_FALSE(Exists("Nic"));

  // A read-only file is not replaced, even by root.
  chmod("Data/Pisar_A.VX2", 0444);
  EXPECT_EQ(dos::TryReplaceFileContent("Data\\Pisar_A.VX2", "vx2$$$.$$$", "new"), dos::kAccessDenied);
  EXPECT_EQ(ReadRaw("Data/Pisar_A.VX2"), "old\r\n");
  EXPECT_EQ(Names("Data"), (std::vector<std::string>{"Dir", "Pisar_A.VX2"}));
}

TEST_F(ReplaceTest, AFileAnotherProgramHoldsIsACollisionAndStaysAsItWas) {
  for (bool writing : {false, true}) {
    OtherProcess holder([writing] {
      if (writing) return (new dos::RecordFile("Data\\Pisar_A.VX2", 1))->TryReset();
      return (new dos::TextFile("Data\\Pisar_A.VX2"))->TryReset();
    });
    ASSERT_EQ(holder.openCode(), 0);
    EXPECT_EQ(dos::TryReplaceFileContent("Data\\Pisar_A.VX2", "vx2$$$.$$$", "new\r\n"),
              dos::kLockedElsewhere);
    holder.Release();
    EXPECT_EQ(ReadRaw("Data/Pisar_A.VX2"), "old\r\n");
    EXPECT_EQ(Names("Data"), std::vector<std::string>{"Pisar_A.VX2"});
  }
}

// Two runs changing the same file at once: each change starts from the
// other's result, so none is lost (a fixed temporary name or a lock that
// ends before the rename loses or swaps contents here).
TEST_F(ReplaceTest, ConcurrentChangesWaitForEachOtherAndLoseNothing) {
  WriteRaw("Data/Count.VX2", "");
  constexpr int kRounds = 150;
  auto run = [](char mark) {
    return [mark] {
      for (int i = 0; i < kRounds; ++i) {
        const int code = dos::TryChangeFileContent(
            "Data\\Count.VX2", "vx2$$$.$$$", 4096, [mark](const std::string& old) { return old + mark; }, true);
        if (code != 0) return code;
      }
      return 0;
    };
  };
  const pid_t a = fork();
  if (a == 0) _exit(run('a')());
  const int b = run('b')();
  int status = 0;
  waitpid(a, &status, 0);
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::string content = ReadRaw("Data/Count.VX2");
  EXPECT_EQ(content.size(), 2u * kRounds);
  EXPECT_EQ(std::count(content.begin(), content.end(), 'a'), kRounds);
  EXPECT_EQ(Names("Data"), (std::vector<std::string>{"Count.VX2", "Pisar_A.VX2"}));
}

TEST_F(ReplaceTest, CreatingWholeMakesTheFileOnceAndNeverReplaces) {
  EXPECT_EQ(dos::TryCreateFileContent("Data\\Setup.VX2", "Setup.$$$", "first\r\n"), 0);
  EXPECT_EQ(dos::TryCreateFileContent("Data\\Setup.VX2", "Setup.$$$", "second\r\n"), dos::kFileExists);
  EXPECT_EQ(ReadRaw("Data/Setup.VX2"), "first\r\n");
  EXPECT_EQ(Names("Data"), (std::vector<std::string>{"Pisar_A.VX2", "Setup.VX2"}));
}

// Reading follows a link of root or of the running user (a teacher's link
// sharing one course among classes), never one that somebody else planted,
// and never any link for a file opened with RefuseLinks.
TEST_F(ReplaceTest, ReadingFollowsOnlyATrustedLink) {
  WriteRaw("victim", "precious\n");
  ASSERT_EQ(symlink("../victim", "Data/Setup.VX2"), 0);
  ASSERT_EQ(symlink("../victim", "Data/HOF.VX2"), 0);
  std::string bytes;
  EXPECT_EQ(dos::TryReadWholeFile("Data\\Setup.VX2", bytes, 4096), 0);
  EXPECT_EQ(bytes, "precious\n");
  dos::RecordFile strict("Data\\HOF.VX2", 12);
  strict.RefuseLinks();
  EXPECT_EQ(strict.TryResetReadOnly(), dos::kAccessDenied);
  dos::TextFile strictText("Data\\HOF.VX2");
  strictText.RefuseLinks();
  EXPECT_EQ(strictText.TryReset(), dos::kAccessDenied);

  if (geteuid() != 0) GTEST_SKIP() << "giving a link to another user needs root";
  ASSERT_EQ(lchown("Data/Setup.VX2", 65534, 65534), 0);
  bytes.clear();
  EXPECT_EQ(dos::TryReadWholeFile("Data\\Setup.VX2", bytes, 4096), dos::kAccessDenied);
  dos::TextFile planted("Data\\Setup.VX2");
  EXPECT_EQ(planted.TryReset(), dos::kAccessDenied);
  EXPECT_TRUE(bytes.empty());
}

// The temporary files of a killed run are removed at the next start; those
// of a living process, one another process holds (a workstation elsewhere
// with the same number), other names and links stay.
TEST_F(ReplaceTest, StaleTemporaryFilesOfAGoneProcessAreRemoved) {
  const std::string dead = std::to_string(GoneProcessId()), alive = std::to_string(getpid());
  const std::vector<std::string> stale = {"vx2$$$.$$$." + dead + ".1", "Setup.$$$." + dead + ".12"};
  const std::vector<std::string> kept = {"vx2$$$.$$$." + alive + ".1", "drzeny.$$$." + dead + ".1",
                                         "poznamky." + dead + ".1", "odkaz.$$$." + dead + ".1", "Pisar_A.VX2"};
  for (const std::string& name : stale) WriteRaw("Data/" + name, "half");
  for (const std::string& name : kept)
    if (name.rfind("odkaz", 0) != 0 && name != "Pisar_A.VX2") WriteRaw("Data/" + name, "half");
  ASSERT_EQ(symlink("../victim", ("Data/odkaz.$$$." + dead + ".1").c_str()), 0);
  WriteRaw("victim", "precious\n");
  OtherProcess holder([dead] {
    static dos::RecordFile held("Data\\drzeny.$$$." + dead + ".1", 1);
    return held.TryReset();
  });
  ASSERT_EQ(holder.openCode(), 0);
  EXPECT_EQ(dos::RemoveStaleTemporaries("Data"), 2);
  std::vector<std::string> expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Names("Data"), expected);
  EXPECT_EQ(ReadRaw("victim"), "precious\n");
}

// A new file takes the rights of its directory's class: in a directory the
// group may write, the group reads and writes it whatever the umask, and
// others get nothing when the directory lets them nothing; elsewhere the
// umask decides. Made whole (a record) or emptied (Rewrite) alike.
TEST_F(ReplaceTest, ANewFileTakesTheRightsOfItsClassDirectory) {
  struct Case {
    mode_t dir, mask, file;
  };
  const Case cases[] = {
      {02770, 022, 0660}, {02770, 002, 0660}, {02775, 002, 0664}, {02775, 022, 0664}, {0755, 022, 0644},
      {0700, 077, 0600},
  };
  const mode_t oldMask = umask(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dir) + " " + std::to_string(c.mask));
    ASSERT_EQ(chmod("Data", c.dir), 0);
    umask(c.mask);
    (void)unlink("Data/Pisar_B.VX2");
    (void)unlink("Data/Pisar_Bs.VX2");
    EXPECT_EQ(dos::TryCreateFileContent("Data\\Pisar_B.VX2", "VX2_$$$.$$$", "Jan\r\n"), 0);
    EXPECT_EQ(Stat("Data/Pisar_B.VX2").st_mode & 07777, c.file);
    EXPECT_EQ(dos::TryReplaceFileContent("Data\\Pisar_Bs.VX2", "VX2_$$$.$$$", ""), 0);
    EXPECT_EQ(Stat("Data/Pisar_Bs.VX2").st_mode & 07777, c.file);
  }
  umask(oldMask);
  ASSERT_EQ(chmod("Data", 0755), 0);
}

}  // namespace
