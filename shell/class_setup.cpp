#include "shell/class_setup.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "course_data/configuration.h"
#include "course_data/course_fault.h"
#include "course_data/exercise_progress.h"
#include "course_data/exercises.h"
#include "platform/cp852.h"
#include "platform/dos_files.h"
#include "platform/errors.h"

namespace shell {
namespace {

constexpr const char* kCourseName = "Cviceni.VX2";
constexpr const char* kKeyboardName = "standardní";
constexpr const char* kSetupName = "Setup.VX2";
constexpr const char* kIndexName = "Cvic_idx.VX2";

constexpr mode_t kClassDirMode = 02775;
constexpr mode_t kClassFileMode = 0664;

bool IsRegularFile(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A step that failed, said in the message's words.
struct SetupError {
  std::string message;
};

[[noreturn]] void Fail(const std::string& what) { throw SetupError{what + ": " + std::strerror(errno)}; }

// Returns to the directory current before the set-up, however it ends.
class BackToStart {
 public:
  BackToStart() : fd_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~BackToStart() {
    Return();
    if (fd_ >= 0) ::close(fd_);
  }
  void Return() const {
    if (fd_ >= 0) (void)::fchdir(fd_);
  }
  BackToStart(const BackToStart&) = delete;
  BackToStart& operator=(const BackToStart&) = delete;

 private:
  int fd_;
};

// What the set-up made, so a failure half-way leaves the directory as it
// found it.
struct Made {
  std::string dir;  // the class directory, when made here
  std::vector<std::string> files;  // names inside it
};

std::string ReadSource(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail(path);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) Fail(path);
  return bytes;
}

// Created exclusively and never through a symlink: a file that appeared
// meanwhile stays as it is.
void CopyIn(const std::string& source, const char* name, Made& made) {
  const std::string bytes = ReadSource(source);
  const int fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kClassFileMode);
  if (fd < 0) Fail(name);
  made.files.push_back(name);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      Fail(name);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) Fail(name);
}

// The configuration code writes a new "Setup.VX2" only when there is none.
void WriteSetup(Made& made) {
  course_data::Configuration config;
  course_data::ReadConfiguration(config, ".\\");
  config.setupFile.reset();
  made.files.push_back(kSetupName);
}

void BuildIndex(Made& made) {
  course_data::SilentProgress quiet;
  course_data::ExerciseLibrary library;
  made.files.push_back(kIndexName);
  // A pupil starting tutor in the new class at this moment builds it too.
  for (int tries = 0; tries < 100; ++tries) {
    library.retryFlag = false;
    course_data::LoadExerciseIndex(quiet, library, ".\\");
    if (!library.retryFlag) return;
    ::usleep(50 * 1000);
  }
  throw SetupError{std::string(kIndexName) + ": jiný proces jej stále staví"};
}

void SetPermissions(const Made& made, const std::optional<gid_t>& group) {
  for (const std::string& name : made.files) {
    if (group && ::chown(name.c_str(), static_cast<uid_t>(-1), *group) != 0) Fail(name);
    if (::chmod(name.c_str(), kClassFileMode) != 0) Fail(name);
  }
  if (group && ::chown(".", static_cast<uid_t>(-1), *group) != 0) Fail(".");
  if (::chmod(".", kClassDirMode) != 0) Fail(".");
}

// Runs inside the class directory; ends in the start directory.
void Undo(const Made& made, const BackToStart& back) {
  for (auto it = made.files.rbegin(); it != made.files.rend(); ++it) (void)::unlink(it->c_str());
  back.Return();
  if (!made.dir.empty()) (void)::rmdir(made.dir.c_str());
}

void Usage(std::FILE* stream) {
  std::fputs(
      "Použití: tutor --nova-trida ADRESÁŘ [SKUPINA]\n"
      "\n"
      "Připraví adresář třídy: zkopíruje kurs Cviceni.VX2 a klávesnici standardní,\n"
      "zapíše výchozí Setup.VX2, postaví rejstřík Cvic_idx.VX2 a nastaví adresáři\n"
      "práva 2775 (se SKUPINOU i tuto skupinu). Chybějící adresář založí; nic, co\n"
      "tam už je, nepřepíše.\n",
      stream);
}

}  // namespace

std::string InstalledCourseDir(const std::string& shareFromBin, const std::string& fallback) {
  auto holdsCourse = [](const std::string& dir) {
    return !dir.empty() && IsRegularFile(dir + "/" + kCourseName) && IsRegularFile(dir + "/" + kKeyboardName);
  };
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string bin(self, static_cast<size_t>(n));
    bin.erase(bin.find_last_of('/') + 1);
    const std::string share = bin + shareFromBin;
    if (holdsCourse(share)) return share;
  }
  return holdsCourse(fallback) ? fallback : std::string();
}

std::optional<int> RunClassSetup(const std::vector<std::string>& args, const std::string& courseDir,
                                 std::FILE* out, std::FILE* err) {
  if (args.empty() || args[0] != kClassSetupSwitch) return std::nullopt;
  if (args.size() == 2 && (args[1] == "--help" || args[1] == "-h")) {
    Usage(out);
    return kSetupDone;
  }
  if (args.size() < 2 || args.size() > 3 || args[1].empty()) {
    Usage(err);
    return kSetupBadArguments;
  }
  const std::string& dir = args[1];
  std::optional<gid_t> group;
  if (args.size() == 3) {
    const struct group* g = ::getgrnam(args[2].c_str());
    if (g == nullptr) {
      std::fprintf(err, "tutor: skupina %s neexistuje\n", args[2].c_str());
      return kSetupBadArguments;
    }
    group = g->gr_gid;
  }
  if (courseDir.empty()) {
    std::fprintf(err, "tutor: nenašel jsem instalovaný kurs (%s a %s)\n", kCourseName, kKeyboardName);
    return kSetupFailed;
  }

  BackToStart back;
  Made made;
  struct stat st{};
  if (::stat(dir.c_str(), &st) != 0) {
    if (errno != ENOENT || ::mkdir(dir.c_str(), 0775) != 0) {
      std::fprintf(err, "tutor: %s: %s\n", dir.c_str(), std::strerror(errno));
      return kSetupFailed;
    }
    made.dir = dir;
  } else if (!S_ISDIR(st.st_mode)) {
    std::fprintf(err, "tutor: %s není adresář\n", dir.c_str());
    return kSetupBadArguments;
  }
  if (::chdir(dir.c_str()) != 0) {
    std::fprintf(err, "tutor: %s: %s\n", dir.c_str(), std::strerror(errno));
    if (!made.dir.empty()) (void)::rmdir(dir.c_str());
    return kSetupFailed;
  }

  // The course finds its files without regard to letter case, so a
  // "SETUP.VX2" is as much in the way as a "Setup.VX2".
  std::vector<std::string> there;
  for (const char* name : {kCourseName, kKeyboardName, kSetupName, kIndexName}) {
    struct stat found{};
    if (::lstat(platform::dos::HostPath(platform::Cp(name)).c_str(), &found) == 0) there.push_back(name);
  }
  if (!there.empty()) {
    std::fprintf(err, "tutor: v adresáři %s už je", dir.c_str());
    for (size_t i = 0; i < there.size(); ++i) std::fprintf(err, "%s %s", i == 0 ? "" : ",", there[i].c_str());
    std::fputs("; nic jsem nezměnil.\n", err);
    return kSetupRefused;
  }

  try {
    CopyIn(courseDir + "/" + kCourseName, kCourseName, made);
    CopyIn(courseDir + "/" + kKeyboardName, kKeyboardName, made);
    WriteSetup(made);
    BuildIndex(made);
    SetPermissions(made, group);
  } catch (const SetupError& e) {
    std::fprintf(err, "tutor: %s; adresář je, jak byl.\n", e.message.c_str());
    Undo(made, back);
    return kSetupFailed;
  } catch (const platform::RunError& e) {
    std::fprintf(err, "tutor: %s; adresář je, jak byl.\n", e.Report().c_str());
    Undo(made, back);
    return kSetupFailed;
  } catch (const course_data::CourseFault& e) {
    std::fprintf(err, "tutor: %s; adresář je, jak byl.\n", platform::ToUtf8(e.Message()).c_str());
    Undo(made, back);
    return kSetupFailed;
  }
  std::fprintf(out,
               "Třída je připravena v %s: %s, %s, %s, %s.\n"
               "Žáci ji spustí příkazem: cd %s && tutor\n",
               dir.c_str(), kCourseName, kKeyboardName, kSetupName, kIndexName, dir.c_str());
  return kSetupDone;
}

}  // namespace shell
