#include "shell/class_setup.h"

#include <cstring>

#include "course_data/configuration.h"
#include "course_data/course_fault.h"
#include "course_data/exercise_progress.h"
#include "course_data/exercises.h"
#include "course_data/hall_of_fame.h"
#include "course_data/stables.h"
#include "platform/class_directory.h"
#include "platform/cp852.h"
#include "platform/dos_directory.h"
#include "platform/dos_path.h"
#include "platform/dos_whole_file.h"
#include "platform/errors.h"

namespace shell {
namespace {

constexpr const char* kCourseName = "Cviceni.VX2";
constexpr const char* kKeyboardName = "standardní";
constexpr const char* kSetupName = "Setup.VX2";
constexpr const char* kIndexName = "Cvic_idx.VX2";

// The class group reads and writes everything, nobody else anything: the
// records hold the pupils' results and (barely hidden) passwords.
constexpr mode_t kClassDirMode = 02770;
constexpr mode_t kClassFileMode = 0660;

// A step that failed, said in the message's words.
struct SetupError {
  std::string message;
};

[[noreturn]] void Fail(const std::string& what, int err) { throw SetupError{what + ": " + std::strerror(err)}; }

void Check(int err, const std::string& what) {
  if (err != 0) Fail(what, err);
}

// The installed course and keyboard file copied in: a course of 236
// lessons of 255 full lines stays below 4 MB.
constexpr size_t kMaxCopiedBytes = size_t{16} << 20;

void CopyIn(platform::dos::SharedDirectoryBuild& build, const std::string& source, const char* name) {
  const std::string bytes = platform::dos::ReadWholeFile(platform::Cp(source), kMaxCopiedBytes);
  Check(build.CreateFile(name, bytes), name);
}

// The configuration code writes a new "Setup.VX2" only when there is none.
void WriteSetup() {
  course_data::Configuration config;
  course_data::ReadConfiguration(config, ".\\");
  config.setupFile.reset();
}

void BuildIndex() {
  course_data::SilentProgress quiet;
  course_data::ExerciseLibrary library;
  library.indexHeldElsewhere = false;
  course_data::LoadExerciseIndex(quiet, library, ".\\");
  if (library.indexHeldElsewhere) throw SetupError{std::string(kIndexName) + ": nepodařilo se jej postavit"};
}

// The directory that holds dir ("." for a bare name).
std::string ParentOf(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const size_t slash = dir.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : dir.substr(0, slash);
}

std::string BaseOf(std::string dir) {
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  const size_t slash = dir.rfind('/');
  return slash == std::string::npos ? dir : dir.substr(slash + 1);
}

// The name a file of the school directory has there, in any letter case;
// empty when there is none.
std::string NameThere(const std::string& school, const char* name) {
  const std::string path = platform::Cp(school + "/" + name);
  if (!platform::dos::FileExists(path) && !platform::dos::IsSymlink(path)) return {};
  return BaseOf(platform::dos::HostPath(path));
}

// The stables file with a line for the class (its directory, a blank, its
// directory again as the name) unless a line names it already.
std::string WithClassListed(const std::string& old, const std::string& classDir) {
  std::string text = old;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    if (platform::UpperAscii(course_data::StableDirectory(line)) == platform::UpperAscii(classDir)) return old;
    at = text.find_first_not_of("\r\n", end);
    if (at == std::string::npos) break;
  }
  if (!text.empty() && text.back() != '\n') text += "\r\n";
  return text + classDir + " " + classDir + "\r\n";
}

// A class made inside a school directory (one holding the stables file
// "staje.vx2" or the hall of fame "HOF.VX2"): the school gets what its
// pupils need to work from it (cd SCHOOL && tutor CLASS): the class listed
// in the stables file, a hall of fame with the default list, both with the
// class's group and mode, and the directory itself writable for the group,
// since the hall of fame is replaced through a rename there. Returns a
// note for the teacher, empty when there is no school directory.
std::string SetUpSchool(const std::string& classDir, std::optional<gid_t> group) {
  const std::string school = ParentOf(classDir);
  std::string stables = NameThere(school, "staje.vx2");
  std::string hall = NameThere(school, "HOF.VX2");
  if (stables.empty() && hall.empty()) return {};
  platform::dos::SharedDirectoryBuild build;
  std::string why;
  if (const int code = build.Open(school, false, why))
    return "školní adresář " + school + ": " + (why.empty() ? std::strerror(code) : why) + "; nechal jsem jej být";
  const platform::dos::SavedDirectory back;
  std::vector<std::string> fresh;
  if (hall.empty()) {
    hall = "HOF.VX2";
    fresh.push_back(hall);
  }
  if (stables.empty()) {
    stables = "staje.vx2";
    fresh.push_back(stables);
  }
  if (!fresh.empty()) {
    Check(build.EnterPrivate(), school);
    for (const std::string& name : fresh)
      Check(build.CreateFile(name, name == hall ? course_data::EncodeHallOfFame(course_data::DefaultHallOfFame())
                                                : std::string()),
            name);
    back.Return();
    std::string failedName;
    if (const int code = build.Publish(fresh, group, kClassFileMode, failedName)) {
      build.Undo();
      Fail(school + "/" + failedName, code);
    }
  }
  const std::string classLine = platform::Cp(BaseOf(classDir));
  const platform::dos::ContentChange list = [&](const std::string& old) { return WithClassListed(old, classLine); };
  if (const int code = platform::dos::TryChangeFileContent(platform::Cp(school + "/" + stables), "staje.$$$",
                                                           course_data::kMaxStablesBytes, list))
    throw platform::RunError(code, "Rewrite " + platform::Cp(school + "/" + stables));
  for (const std::string& name : {hall, stables}) Check(build.SetFileRights(name, group, kClassFileMode), name);
  Check(build.SetDirectoryRights(group, kClassDirMode), school);
  return "školní adresář " + school + " připraven: " + stables + ", " + hall;
}

void Usage(std::FILE* stream) {
  std::fputs(
      "Použití: tutor --nova-trida ADRESÁŘ [SKUPINA]\n"
      "\n"
      "Připraví adresář třídy: zkopíruje kurs Cviceni.VX2 a klávesnici standardní,\n"
      "zapíše výchozí Setup.VX2, postaví rejstřík Cvic_idx.VX2 a nastaví adresáři\n"
      "práva 2770 (se SKUPINOU i tuto skupinu). Chybějící adresář založí; nic, co\n"
      "tam už je, nepřepíše.\n",
      stream);
}

}  // namespace

std::string InstalledCourseDir(const std::string& shareFromBin) {
  const std::string bin = platform::dos::OwnProgramDirectory();
  if (bin.empty()) return std::string();
  const std::string share = bin + shareFromBin;
  using platform::dos::IsRegularHostFile;
  const bool holdsCourse =
      IsRegularHostFile(share + "/" + kCourseName) && IsRegularHostFile(share + "/" + kKeyboardName);
  return holdsCourse ? share : std::string();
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
    group = platform::dos::GroupNamed(args[2]);
    if (!group) {
      std::fprintf(err, "tutor: skupina %s neexistuje\n", args[2].c_str());
      return kSetupBadArguments;
    }
  }
  if (courseDir.empty()) {
    std::fprintf(err, "tutor: nenašel jsem instalovaný kurs (%s a %s)\n", kCourseName, kKeyboardName);
    return kSetupFailed;
  }

  const platform::dos::SavedDirectory back;
  platform::dos::SharedDirectoryBuild build;
  std::string why;
  if (const int code = build.Open(dir, true, why)) {
    if (code == ENOTDIR) {
      std::fprintf(err, "tutor: %s není adresář\n", dir.c_str());
      return kSetupBadArguments;
    }
    std::fprintf(err, "tutor: %s: %s; nic jsem nezměnil.\n", dir.c_str(),
                 why.empty() ? std::strerror(code) : why.c_str());
    return why.empty() ? kSetupFailed : kSetupRefused;
  }
  if (const int e = build.EnterTarget()) {
    std::fprintf(err, "tutor: %s: %s\n", dir.c_str(), std::strerror(e));
    build.Undo();
    return kSetupFailed;
  }

  // The course finds its files without regard to letter case, so a
  // "SETUP.VX2" is as much in the way as a "Setup.VX2".
  std::vector<std::string> there;
  for (const char* name : {kCourseName, kKeyboardName, kSetupName, kIndexName})
    if (platform::dos::FileExists(platform::Cp(name)) || platform::dos::IsSymlink(platform::Cp(name)))
      there.push_back(name);
  back.Return();
  if (!there.empty()) {
    std::fprintf(err, "tutor: v adresáři %s už je", dir.c_str());
    for (size_t i = 0; i < there.size(); ++i)
      std::fprintf(err, "%s %s", i == 0 ? "" : ",", there[i].c_str());
    std::fputs("; nic jsem nezměnil.\n", err);
    return kSetupRefused;
  }

  auto failed = [&](const std::string& message) {
    std::fprintf(err, "tutor: %s; adresář je, jak byl.\n", message.c_str());
    back.Return();
    build.Undo();
    return kSetupFailed;
  };
  try {
    // Built where nobody else may change a name, published only when whole.
    Check(build.EnterPrivate(), dir);
    CopyIn(build, courseDir + "/" + kKeyboardName, kKeyboardName);
    WriteSetup();
    CopyIn(build, courseDir + "/" + kCourseName, kCourseName);
    BuildIndex();
    std::string failedName;
    // The course last: a pupil starting meanwhile finds a class not yet there.
    const std::vector<std::string> order = {kKeyboardName, kSetupName, kIndexName, kCourseName};
    if (const int e = build.Publish(order, group, kClassFileMode, failedName))
      Fail(dir + "/" + failedName, e);
    Check(build.SetDirectoryRights(group, kClassDirMode), dir);
  } catch (const SetupError& e) {
    return failed(e.message);
  } catch (const platform::RunError& e) {
    return failed(e.Report());
  } catch (const course_data::CourseFault& e) {
    return failed(platform::ToUtf8(e.Message()));
  }
  back.Return();
  std::fprintf(out, "Třída je připravena v %s: %s, %s, %s, %s.\n", dir.c_str(), kCourseName, kKeyboardName,
               kSetupName, kIndexName);
  std::string school;
  try {
    school = SetUpSchool(dir, group);
  } catch (const SetupError& e) {
    school = "školní adresář: " + e.message;
  } catch (const platform::RunError& e) {
    school = "školní adresář: " + e.Report();
  }
  if (school.empty()) {
    std::fprintf(out, "Žáci ji spustí příkazem: cd %s && tutor\n", dir.c_str());
  } else {
    std::fprintf(out, "%s.\nŽáci ji spustí příkazem: cd %s && tutor %s\n", school.c_str(),
                 ParentOf(dir).c_str(), BaseOf(dir).c_str());
  }
  return kSetupDone;
}

}  // namespace shell
