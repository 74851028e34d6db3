/*
 * Installs the built programs once into a temporary DESTDIR and then runs and inspects them as an
 * installed copy. The suite set-up runs cmake --install and keeps its exit code and output; each
 * test's own set-up stops the test when that code is not 0. Commands go through sh as one string,
 * so paths are quoted before they are joined, and an exit code and the collected text come back.
 * The tests then compare installed files, class directories made by the tutor and rendered manual
 * pages with the source tree and with fixed expectations. The installed tree is shared between the
 * tests, so they only read it and write to relative paths or below root_.
 */
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "course_data/configuration.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource = VX_SOURCE_DIR;
const std::vector<std::string> kPages = {"tutor", "barvitko", "srovnej", "vx2patch", "vysledky"};

struct Result {
  // Stays -1 when no shell could be started or it did not exit normally. An exit status lies
  // between 0 and 255, so -1 cannot be mistaken for one.
  int code = -1;
  std::string output;  // stdout and stderr together
};

// Runs command in sh; its stderr is collected too unless the command
// redirects it itself.
Result Shell(const std::string& command, bool withStderr = true) {
  Result r;
  // The redirection is put at the end of the text and so binds to the last command only: for "a |
  // b" the stderr of a would not be collected.
  std::FILE* pipe = ::popen((withStderr ? command + " 2>&1" : command).c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  // Read up to end of file before pclose: closing the pipe early would cut the output short and
  // could end a command that is still writing.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
  const int status = ::pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// Makes s one word for sh. Nothing is special between single quotes except the quote itself, which
// is written by closing the string, adding an escaped quote and opening it again: it's becomes
// 'it'\''s'. An empty string becomes '', still an argument.
std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string Upper(std::string s) {
  // toupper is undefined for negative values other than EOF, hence the cast for bytes above 127.
  // It works byte by byte, so it suits the plain ASCII page names but not UTF-8 letters.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Keeps the set-id and sticky bits besides the nine permission bits, as the check for 02770 needs
// them. A path that cannot be read gives 0, which matches none of the expected modes.
mode_t ModeOf(const fs::path& p) {
  struct stat st{};
  return ::stat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

gid_t GroupOf(const fs::path& p) {
  struct stat st{};
  return ::stat(p.c_str(), &st) == 0 ? st.st_gid : static_cast<gid_t>(-1);
}

std::string DefaultSetupBytes() {
  std::string bytes;
  for (const std::string& line : course_data::DefaultSetupLines()) bytes += line + "\r\n";
  return bytes;
}

// One install into a temporary DESTDIR for the whole suite: the tests then
// use its tutor, which finds the course as an installed program does.
class Installed : public TempDirTest {
 protected:
  static void SetUpTestSuite() {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's. If it fails, the assertion leaves this function with install_.code still at its initial
    // -1, a value SetUp rejects.
    char pattern[] = "/tmp/vxinstallXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    destDir_ = pattern;
    // DESTDIR is set for this one command and put in front of the prefix, so /usr/bin/tutor lands
    // in destDir_/usr/bin/tutor and the real /usr is not touched.
    install_ = Shell("DESTDIR=" + Quoted(destDir_) + " " + Quoted(VX_CMAKE) + " --install " +
                     Quoted(VX_BUILD_DIR) + " --prefix /usr");
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(destDir_, ignored);
  }
  void SetUp() override {
    TempDirTest::SetUp();
    ASSERT_EQ(install_.code, 0) << install_.output;
  }
  static fs::path Prefix() { return fs::path(destDir_) / "usr"; }
  static std::string Tutor() { return Quoted((Prefix() / "bin/tutor").string()); }

  // extra is appended as it stands, unquoted: a caller starts it with a space and quotes it where
  // needed.
  static Result SetUpClass(const std::string& dir, const std::string& extra = "") {
    return Shell(Tutor() + " --nova-trida " + Quoted(dir) + extra);
  }

  static std::string destDir_;
  static Result install_;
};
std::string Installed::destDir_;
Result Installed::install_;

TEST_F(Installed, PutsEveryFileUnderThePrefix) {
  std::vector<std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(destDir_))
    if (!e.is_directory()) files.push_back(fs::relative(e.path(), destDir_).string());
  std::sort(files.begin(), files.end());
  // The list is exact: 8 fixed files and 2 manual pages for each of the 5 programs, 18 in all. A
  // surplus file fails the test just as a missing one does, so a newly installed file has to be
  // added here. Both lists are sorted since directory order is unspecified.
  std::vector<std::string> expected = {"usr/bin/barvitko",          "usr/bin/srovnej",
                                       "usr/bin/tutor",             "usr/bin/vx2patch",
                                       "usr/bin/vysledky",          "usr/share/doc/vortaxa/ucitel.md",
                                       "usr/share/vortaxa/Cviceni.VX2", "usr/share/vortaxa/standardní"};
  for (const std::string& page : kPages) {
    expected.push_back("usr/share/man/cs/man1/" + page + ".1");
    expected.push_back("usr/share/man/man1/" + page + ".1");
  }
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files, expected);
  for (const char* program : {"tutor", "barvitko", "srovnej", "vx2patch", "vysledky"})
    EXPECT_EQ(ModeOf(Prefix() / "bin" / program) & 0111, 0111u) << program;
  EXPECT_EQ(ReadRaw((Prefix() / "share/vortaxa/Cviceni.VX2").string()), ReadRaw(kSource + "/data/Cviceni.VX2"));
}

TEST_F(Installed, ProgramsCarryNoPathOfTheSourceTree) {
  // Debugging information names the source files; the course's folder is
  // named only by a path compiled in for the class set-up.
  for (const std::string& program : kPages) {
    SCOPED_TRACE(program);
    const std::string bytes = ReadRaw((Prefix() / "bin" / program).string());
    // Without this, an empty read would pass the search below without having looked at anything.
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.find(kSource + "/data"), std::string::npos);
  }
}

TEST_F(Installed, TheBuildTreesTutorSetsUpAClassFromTheSourceTreesCourse) {
  const Result r = Shell(Quoted(std::string(VX_BUILD_DIR) + "/shell/tutor") + " --nova-trida " + Quoted("zkusebni"));
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(ReadRaw("zkusebni/Cviceni.VX2"), ReadRaw(kSource + "/data/Cviceni.VX2"));
  EXPECT_EQ(ReadRaw("zkusebni/standardní"), ReadRaw(kSource + "/data/standardní"));
}

TEST_F(Installed, ClassSetUpInAnEmptyOrMissingDirectory) {
  MakeDir("prazdna");
  for (const std::string dir : {"prazdna", "nova"}) {
    SCOPED_TRACE(dir);
    const Result r = SetUpClass(dir);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"Cvic_idx.VX2", "Cviceni.VX2", "Setup.VX2", "standardní"}));
    EXPECT_EQ(ReadRaw(dir + "/Cviceni.VX2"), ReadRaw(kSource + "/data/Cviceni.VX2"));
    EXPECT_EQ(ReadRaw(dir + "/standardní"), ReadRaw(kSource + "/data/standardní"));
    EXPECT_EQ(ReadRaw(dir + "/Setup.VX2"), DefaultSetupBytes());
    EXPECT_FALSE(ReadRaw(dir + "/Cvic_idx.VX2").empty());
    // The set-gid bit lets files created later take the directory's group. The directory that
    // existed before must end with the same mode as the new one. Modes are compared exactly: a
    // file merely created with 0660 under a umask of 022 would show 0640.
    EXPECT_EQ(ModeOf(dir), 02770u);
    for (const char* name : {"Cvic_idx.VX2", "Cviceni.VX2", "Setup.VX2", "standardní"})
      EXPECT_EQ(ModeOf(fs::path(dir) / name), 0660u) << name;
  }
  // The course starts there as set up: its configuration reads the file
  // without completing it.
  fs::current_path("nova");
  course_data::Configuration config;
  course_data::ReadConfiguration(config, ".\\");
  config.setupFile.reset();
  EXPECT_EQ(ReadRaw("Setup.VX2"), DefaultSetupBytes());
  EXPECT_EQ(config.paletteValue, course_data::DefaultPaletteValues());
}

TEST_F(Installed, ClassSetUpRefusesWhatIsThere) {
  // Each directory holds one of the four files in another letter case:
  // nothing is written, the file keeps its bytes; other files are no
  // obstacle and stay as they are.
  struct Case {
    const char* name;
    int code;
  };
  // Code 2 is a refusal. The name with Í needs case folding beyond ASCII to be recognised as
  // standardní.
  const Case cases[] = {{"SETUP.VX2", 2}, {"cviceni.vx2", 2}, {"STANDARDNÍ", 2}, {"cvic_idx.vx2", 2}, {"poznamky.txt", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = std::string("t_") + c.name;
    WriteRaw(dir + "/" + c.name, "ucitel\r\n");
    const Result r = SetUpClass(dir);
    EXPECT_EQ(r.code, c.code) << r.output;
    EXPECT_EQ(ReadRaw(dir + "/" + c.name), "ucitel\r\n");
    // After success the 4 class files stand beside the one written here, which makes 5; after a
    // refusal that one is still alone.
    EXPECT_EQ(Names(dir).size(), c.code == 0 ? 5u : 1u);
  }
  // A second set-up of a set-up class changes nothing either.
  ASSERT_EQ(SetUpClass("trida").code, 0);
  // The content differs from the default on purpose, so that a second set-up writing the file
  // again would show.
  WriteRaw("trida/Setup.VX2", "vlastni\r\n");
  EXPECT_EQ(SetUpClass("trida").code, 2);
  EXPECT_EQ(ReadRaw("trida/Setup.VX2"), "vlastni\r\n");
}

TEST_F(Installed, ClassSetUpArgumentsGroupAndFailures) {
  // Code 1 covers a missing argument, an unknown group and a name taken by a plain file; code 3 is
  // a step that failed, here because the parent directory is missing and is not created.
  EXPECT_EQ(Shell(Tutor() + " --nova-trida").code, 1);
  EXPECT_EQ(SetUpClass("a", " skupina_ktera_neni").code, 1);
  EXPECT_FALSE(Exists("a"));
  WriteRaw("soubor", "x");
  EXPECT_EQ(SetUpClass("soubor").code, 1);
  EXPECT_EQ(SetUpClass("chybi/trida").code, 3);
  EXPECT_FALSE(Exists("chybi"));

  // A group of its own: root gives the class any group, a user one of his.
  const struct group* g = ::geteuid() == 0 ? ::getgrnam("nogroup") : ::getgrgid(::getegid());
  // Null when the group database has no such entry; the group step is then passed over without a
  // message.
  if (g != nullptr) {
    const gid_t gid = g->gr_gid;
    const Result r = SetUpClass("skupinova", std::string(" ") + g->gr_name);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(GroupOf("skupinova"), gid);
    for (const std::string& name : Names("skupinova")) EXPECT_EQ(GroupOf(fs::path("skupinova") / name), gid) << name;
  }

  // A course the index cannot be built from: the step fails and the
  // directory the set-up made is gone again.
  const fs::path other = root_ / "jina";
  // A second small installation: the tutor is copied beside its own share folder, so it picks up
  // the unusable course there and not the good one.
  fs::create_directories(other / "bin");
  fs::create_directories(other / "share/vortaxa");
  fs::copy_file(Prefix() / "bin/tutor", other / "bin/tutor");
  WriteRaw((other / "share/vortaxa/Cviceni.VX2").string(), "to neni kurs\r\n");
  fs::copy_file(Prefix() / "share/vortaxa/standardní", other / "share/vortaxa/standardní");
  const Result broken = Shell(Quoted((other / "bin/tutor").string()) + " --nova-trida pokazena");
  EXPECT_EQ(broken.code, 3) << broken.output;
  EXPECT_FALSE(Exists("pokazena"));
  // A directory that was there before must survive the failure, but with none of the half-made
  // files left in it.
  MakeDir("byla");
  EXPECT_EQ(Shell(Quoted((other / "bin/tutor").string()) + " --nova-trida byla").code, 3);
  EXPECT_TRUE(Names("byla").empty());
}

TEST_F(Installed, ManualPagesRenderWithoutWarnings) {
  if (Shell("command -v man").code != 0) GTEST_SKIP() << "man is not installed";
  for (const char* lang : {"cs", "en"}) {
    for (const std::string& page : kPages) {
      const std::string path = kSource + "/man/" + lang + "/" + page + ".1";
      SCOPED_TRACE(path);
      // Warnings only: the rendered page goes away.
      const Result r =
          Shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l " + Quoted(path) + " 2>&1 >/dev/null", false);
      // Redirections apply from left to right: stderr is first sent to the pipe, then stdout alone
      // to /dev/null. The false keeps Shell from appending another 2>&1, which would send the
      // warnings to /dev/null too and let this check pass on nothing.
      EXPECT_EQ(r.code, 0);
      EXPECT_EQ(r.output, "");
      const Result text = Shell("LC_ALL=C.UTF-8 MANWIDTH=80 man -l " + Quoted(path), false);
      // rfind with position 0 can match only at the start, so this asks whether the text begins
      // with the page's name in capitals.
      EXPECT_EQ(text.output.rfind(Upper(page), 0), 0u) << text.output.substr(0, 80);
      EXPECT_NE(text.output.find(std::string(lang) == "cs" ? "NÁVRATOVÝ KÓD" : "EXIT STATUS"), std::string::npos);
    }
  }
}

}  // namespace
