// The class set-up against a pupil of the class who meddles with its names
// while it works, and against target directories it must not trust.
#include "shell/class_setup.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "course_data/hall_of_fame.h"
#include "platform/class_directory.h"
#include "platform/cp852.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kCourseDir = std::string(VX_SOURCE_DIR) + "/data";

struct Stat {
  mode_t mode = 0;
  uid_t uid = 0;
  gid_t gid = 0;
};

Stat StatOf(const fs::path& p) {
  struct stat st{};
  EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
  return {static_cast<mode_t>(st.st_mode & 07777), st.st_uid, st.st_gid};
}

// What the meddling pupil does, and the file outside he aims at.
enum class Meddle { kNone, kLinkForStagedFile, kLinkAtFinalName, kFileAtFinalName };
Meddle meddle = Meddle::kNone;
std::string victim;

void Meddler(const std::string& privatePath, const std::string& targetPath) {
  switch (meddle) {
    case Meddle::kNone:
      break;
    case Meddle::kLinkForStagedFile:
      // The old race: the file the set-up made swapped for a link.
      fs::remove(privatePath + "/Setup.VX2");
      fs::create_symlink(victim, privatePath + "/Setup.VX2");
      break;
    case Meddle::kLinkAtFinalName:
      fs::create_symlink(victim, targetPath + "/Cvic_idx.VX2");
      break;
    case Meddle::kFileAtFinalName:
      std::fclose(std::fopen((targetPath + "/Cviceni.VX2").c_str(), "w"));
      break;
  }
}

class ClassSetupTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    platform::dos::SharedDirectoryBuild::SetMeddleHook(Meddler);
    meddle = Meddle::kNone;
    victim = (root_ / "tajne").string();
    WriteRaw(victim, "jen pro roota\n");
    fs::permissions(victim, fs::perms::owner_read | fs::perms::owner_write);
  }
  void TearDown() override {
    platform::dos::SharedDirectoryBuild::SetMeddleHook(nullptr);
    TempDirTest::TearDown();
  }
  static int SetUpClass(const std::vector<std::string>& args, std::string* message = nullptr) {
    char* text = nullptr;
    size_t size = 0;
    std::FILE* err = ::open_memstream(&text, &size);
    std::FILE* out = std::fopen("/dev/null", "w");
    std::vector<std::string> all = {shell::kClassSetupSwitch};
    all.insert(all.end(), args.begin(), args.end());
    const int code = shell::RunClassSetup(all, kCourseDir, out, err).value_or(-1);
    std::fclose(out);
    std::fclose(err);
    if (message != nullptr) *message = text;
    std::free(text);
    return code;
  }
};

// Whatever the pupil swaps in between the making of the files and their
// publishing, the file outside keeps its bytes, mode, owner and group, and
// the class directory is as it was before (but for what he planted).
TEST_F(ClassSetupTest, AMeddlingPupilChangesNothingOutside) {
  const Stat before = StatOf(victim);
  struct Case {
    Meddle meddle;
    std::vector<std::string> left;  // the class directory afterwards
  };
  const Case cases[] = {
      {Meddle::kLinkForStagedFile, {}},
      {Meddle::kLinkAtFinalName, {"Cvic_idx.VX2"}},
      {Meddle::kFileAtFinalName, {"Cviceni.VX2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.meddle));
    const std::string dir = "trida" + std::to_string(static_cast<int>(c.meddle));
    MakeDir(dir);
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_all);
    meddle = c.meddle;
    std::string message;
    EXPECT_EQ(SetUpClass({dir, "nogroup"}, &message), shell::kSetupFailed) << message;
    EXPECT_EQ(ReadRaw(victim), "jen pro roota\n");
    const Stat after = StatOf(victim);
    EXPECT_EQ(after.mode, before.mode);
    EXPECT_EQ(after.uid, before.uid);
    EXPECT_EQ(after.gid, before.gid);
    EXPECT_EQ(Names(dir), c.left);
    EXPECT_EQ(StatOf(dir).mode, 0770u);
  }
}

// Without meddling the class gets its rights: the group reads and writes,
// nobody else anything; the private directory of the build is gone.
TEST_F(ClassSetupTest, ClassRightsAndNothingLeftBehind) {
  std::string message;
  ASSERT_EQ(SetUpClass({"trida"}, &message), shell::kSetupDone) << message;
  EXPECT_EQ(Names("trida"), (std::vector<std::string>{"Cvic_idx.VX2", "Cviceni.VX2", "Setup.VX2", "standardní"}));
  EXPECT_EQ(StatOf("trida").mode, 02770u);
  for (const std::string& name : Names("trida")) EXPECT_EQ(StatOf(fs::path("trida") / name).mode, 0660u) << name;
}

// A target that is a link, belongs to another user or may be written by
// anybody is refused before anything is written.
TEST_F(ClassSetupTest, UntrustedTargetDirectoriesAreRefused) {
  MakeDir("jinde");
  fs::create_symlink(root_ / "jinde", "odkaz");
  MakeDir("vsech");
  fs::permissions("vsech", fs::perms::all);
  MakeDir("cizi");
  const bool canGiveAway = ::geteuid() == 0 && ::chown("cizi", 65534, 65534) == 0;
  std::vector<std::string> dirs = {"odkaz", "vsech"};
  if (canGiveAway) dirs.push_back("cizi");
  for (const std::string& dir : dirs) {
    SCOPED_TRACE(dir);
    std::string message;
    EXPECT_EQ(SetUpClass({dir}, &message), shell::kSetupRefused);
    EXPECT_NE(message.find("nic jsem nezměnil"), std::string::npos) << message;
  }
  EXPECT_TRUE(Names("jinde").empty());
  EXPECT_TRUE(Names("vsech").empty());
  EXPECT_TRUE(Names("cizi").empty());
}

// A class made inside a school directory (it holds the stables file) sets
// the school up too: the class listed once, a hall of fame with the default
// list, both and the directory with the class's group and mode. A parent
// that is no school directory is left alone.
TEST_F(ClassSetupTest, AClassInsideASchoolDirectorySetsUpTheSchool) {
  const struct group* g = ::getgrnam("nogroup");
  if (::geteuid() != 0 || g == nullptr) GTEST_SKIP() << "needs root and the group nogroup";
  MakeDir("skola");
  WriteRaw("skola/staje.vx2", "");
  std::string message;
  ASSERT_EQ(SetUpClass({"skola/3A", "nogroup"}, &message), shell::kSetupDone) << message;
  ASSERT_EQ(SetUpClass({"skola/3B/", "nogroup"}, &message), shell::kSetupDone) << message;
  ASSERT_EQ(SetUpClass({"skola/3a2", "nogroup"}, &message), shell::kSetupDone) << message;
  EXPECT_EQ(ReadRaw("skola/staje.vx2"), "3A 3A\r\n3B 3B\r\n3a2 3a2\r\n");
  EXPECT_EQ(ReadRaw("skola/HOF.VX2"), course_data::EncodeHallOfFame(course_data::DefaultHallOfFame()));
  for (const char* name : {"skola/staje.vx2", "skola/HOF.VX2"}) {
    EXPECT_EQ(StatOf(name).mode, 0660u) << name;
    EXPECT_EQ(StatOf(name).gid, g->gr_gid) << name;
  }
  EXPECT_EQ(StatOf("skola").mode, 02770u);
  EXPECT_EQ(StatOf("skola").gid, g->gr_gid);
  EXPECT_EQ(Names("skola"), (std::vector<std::string>{"3A", "3B", "3a2", "HOF.VX2", "staje.vx2"}));

  // A teacher's own line stays as it is; no second line for the class.
  WriteRaw("jina/staje.vx2", platform::Cp("4C Třída 4.C\r\n"));
  ASSERT_EQ(SetUpClass({"jina/4C"}, &message), shell::kSetupDone) << message;
  EXPECT_EQ(ReadRaw("jina/staje.vx2"), platform::Cp("4C Třída 4.C\r\n"));

  MakeDir("domov");
  const mode_t before = StatOf("domov").mode;
  ASSERT_EQ(SetUpClass({"domov/5D", "nogroup"}, &message), shell::kSetupDone) << message;
  EXPECT_EQ(Names("domov"), std::vector<std::string>{"5D"});
  EXPECT_EQ(StatOf("domov").mode, before);
}

}  // namespace
