// A full disk: a small tmpfs of the test's own (in a mount namespace of
// its own, so nothing outlives the test), filled to the last page. Every
// rewrite then fails with its error and leaves its file whole, and the
// real tutor ends with the run-time error report and the terminal
// restored. Where no tmpfs can be mounted (no privilege) the tests skip.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/hardening/rewrites.h"
#include "tests/support/course_files.h"
#include "tests/support/tmux.h"

namespace {

using hardening::Rewrite;

constexpr const char* kFiller = "filler";

class DiskFull : public hardening::RewriteTest {
 protected:
  void SetUp() override {
    RewriteTest::SetUp();
    if (unshare(CLONE_NEWNS) != 0) GTEST_SKIP() << "no mount namespace here: " << std::strerror(errno);
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
      GTEST_SKIP() << "mounts cannot be made private: " << std::strerror(errno);
    disk_ = root_ / "disk";
    std::filesystem::create_directory(disk_);
    if (mount("tmpfs", disk_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=1m,mode=0755") != 0)
      GTEST_SKIP() << "no tmpfs can be mounted here: " << std::strerror(errno);
    mounted_ = true;
    std::filesystem::current_path(disk_);
  }
  void TearDown() override {
    std::filesystem::current_path(root_);
    if (mounted_) (void)umount2(disk_.c_str(), MNT_DETACH);
    RewriteTest::TearDown();
  }

  // Takes every free page of the disk.
  static void Fill() {
    const int fd = open(kFiller, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    static const std::string chunk(4096, 'x');
    for (size_t n = chunk.size(); n > 0; n /= 2)
      while (write(fd, chunk.data(), n) == static_cast<ssize_t>(n)) {
      }
    close(fd);
    const int probe = open("probe", O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    const bool full = probe >= 0 && write(probe, "y", 1) < 0;
    if (probe >= 0) close(probe);
    std::filesystem::remove("probe");
    ASSERT_TRUE(full) << "the disk is not full";
  }

  std::filesystem::path disk_;
  bool mounted_ = false;
};

TEST_F(DiskFull, EveryRewriteFailsAndLeavesItsFileWhole) {
  for (const Rewrite& r : hardening::Rewrites()) {
    SCOPED_TRACE(r.name);
    Lay(r.before);
    ASSERT_EQ(r.run(), 0) << "fails with room on the disk";
    const std::string after = ReadRaw(r.watched);

    Lay(r.before);
    Fill();
    const int code = r.run();
    EXPECT_NE(code, 0) << "wrote on a full disk";
    ExpectOldOrNewWhole(r, after, code, {kFiller});
  }
}

// The course's own start on a full disk: the index cannot be built.
TEST_F(DiskFull, TutorEndsWithTheRunTimeErrorAndTheTerminalRestored) {
  if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
  std::vector<Lesson> lessons;
  for (int k = 1; k <= 10; ++k) lessons.push_back({"Lekce " + std::to_string(k), {"fdjk"}});
  const std::string course = Course(lessons);
  WriteRaw("Cviceni.VX2", course);
  std::filesystem::copy_file(std::filesystem::path(VX_SOURCE_DIR) / "data" / "standardní", "standardní");
  WriteRaw("Setup.VX2", hardening::SetupText(16));
  const std::vector<std::string> before = Names(".");
  Fill();

  TmuxSession tmux(disk_.string(), "harddisk");
  ASSERT_TRUE(tmux.WaitFor("$"));
  tmux.Keys(ShellQuoted("stty -g > ../before.stty; " + std::string(VX_TUTOR) +
                        " NOTEST; echo rc=$?; stty -g > ../after.stty; echo fin\"\"ished") +
            " Enter");
  // Whatever start-up screens come first, the index is built after them.
  for (int i = 0; i < 20 && !tmux.WaitFor("finished", 1500); ++i) tmux.Keys("Space");
  ASSERT_TRUE(tmux.WaitFor("finished", 5000)) << tmux.Pane();
  const std::string pane = tmux.Pane();
  EXPECT_TRUE(std::regex_search(pane, std::regex("Runtime error 10[01]"))) << pane;
  std::smatch rc;
  ASSERT_TRUE(std::regex_search(pane, rc, std::regex("rc=([0-9]+)"))) << pane;
  EXPECT_NE(rc[1], "0");
  EXPECT_EQ(ReadRaw(root_ / "after.stty"), ReadRaw(root_ / "before.stty"));
  EXPECT_EQ(tmux.Cmd("display -p '#{alternate_on}#{cursor_flag}'"), "01\n") << "the terminal was not restored";

  std::filesystem::remove(kFiller);
  std::vector<std::string> now = Names(".");
  EXPECT_EQ(now, before) << "a broken index or a temporary file left";
  EXPECT_EQ(ReadRaw("Cviceni.VX2"), course);
}

}  // namespace
