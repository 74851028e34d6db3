// Preparing a directory shared by a class (or a school of classes) while
// pupils of its group may already be at work in it.
//
// The files are made in a private directory of the running user inside
// the target (mode 0700, nobody else may rename or replace anything in
// it), get their group and mode there on descriptors opened without
// following a link, and only then take their names in the target, each
// by a rename that never replaces anything. A pupil who plants a link or
// a file at a name meanwhile makes the step fail; the file outside stays
// as it was. The target's own group and mode are set on its descriptor.
#pragma once
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/unique_fd.h"

namespace platform::dos {

class SharedDirectoryBuild {
 public:
  SharedDirectoryBuild() = default;
  ~SharedDirectoryBuild();  // removes the private directory and what is still in it
  SharedDirectoryBuild(const SharedDirectoryBuild&) = delete;
  SharedDirectoryBuild& operator=(const SharedDirectoryBuild&) = delete;

  // Opens hostPath, making it (mode 0700 until Finish) when missing and
  // mayMake. Refused, with the reason in why (Czech, for the teacher):
  // a symlink, not a directory, owned by another user, or writable by
  // others than its group. Returns 0, or the errno of a failure (EPERM
  // for a refusal).
  int Open(const std::string& hostPath, bool mayMake, std::string& why);
  bool Made() const { return made_; }
  // Enters the target (after Open). Returns 0 or the errno.
  int EnterTarget() const;

  // Makes the private directory and enters it: the files to publish are
  // written there by name. Returns 0 or the errno.
  int EnterPrivate();
  // Creates a file exclusively in the private directory with bytes.
  int CreateFile(const std::string& name, const std::string& bytes);

  // Gives each named file of the private directory the group (when given)
  // and fileMode, then renames it into the target without replacing
  // anything; the order of names is the order they appear in. On a
  // failure (errno returned, failedName set) the files renamed so far are
  // removed again. The current directory is left unchanged (still the
  // private one).
  int Publish(const std::vector<std::string>& names, std::optional<gid_t> group, mode_t fileMode,
              std::string& failedName);
  // Sets the target's group (when given) and mode on its descriptor.
  int SetDirectoryRights(std::optional<gid_t> group, mode_t dirMode);
  // Gives a file that is already in the target the group (when given) and
  // mode, on a descriptor opened without following a link; refused (EPERM)
  // unless it is a regular file of the running user with no other name.
  int SetFileRights(const std::string& name, std::optional<gid_t> group, mode_t fileMode);
  // Undoes a failed build: removes what Publish renamed into the target
  // (only the files it made) and the target itself when Open made it.
  void Undo();

  // Called between the files' making and their publishing with the host
  // path of the private directory: a test seam that plays a pupil
  // meddling with the names. Never set by the programs.
  using MeddleHook = void (*)(const std::string& privateHostPath, const std::string& targetHostPath);
  static void SetMeddleHook(MeddleHook hook);

 private:
  struct Published {
    std::string name;
    dev_t dev;
    ino_t ino;
  };
  void RemovePrivate();

  std::string path_;
  std::string privateName_;
  UniqueFd dir_;
  UniqueFd private_;
  bool made_ = false;
  std::vector<Published> published_;
};

// Whether hostPath (a Linux path) is a regular file, through a link too.
bool IsRegularHostFile(const std::string& hostPath);
// The folder of the running program's own file, ending in '/'; empty when
// the system does not tell.
std::string OwnProgramDirectory();
// The group of that name; none when there is no such group.
std::optional<gid_t> GroupNamed(const std::string& name);

}  // namespace platform::dos
