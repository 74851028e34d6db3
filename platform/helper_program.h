// Another program run for a task the course hands over (a browser that
// prints a page to PDF): found by its name, started without a shell, so
// that no argument is ever read as a command, and waited for.
#pragma once
#include <string>
#include <vector>

namespace platform {

// The program named by the environment variable setting (when set and
// executable), else the first of names found on PATH; empty when none.
std::string FindHelperProgram(const char* setting, const std::vector<std::string>& names);

// Runs argv[0] with argv, its output and errors thrown away, and returns
// its exit code; -1 when it could not be started or ended by a signal.
int RunHelperProgram(const std::vector<std::string>& argv);

// Whether this process runs as root (where a browser needs --no-sandbox).
bool RunsAsRoot();

// A directory of this process's own under the system's temporary
// directory, mode 0700, removed with everything in it at the end.
class PrivateTempDir {
 public:
  PrivateTempDir();  // RunError when it cannot be made
  ~PrivateTempDir();
  PrivateTempDir(const PrivateTempDir&) = delete;
  PrivateTempDir& operator=(const PrivateTempDir&) = delete;
  const std::string& Path() const { return path_; }  // absolute, UTF-8
  // Writes a new file of that name in the directory (RunError on failure).
  std::string WriteFile(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// utf8Path made absolute against the current directory.
std::string AbsolutePath(const std::string& utf8Path);
// The current directory as the machine names it (absolute, UTF-8); empty
// when it has no name (removed meanwhile).
std::string CurrentDirectory();
// Whether utf8Path is a regular file with something in it (what a helper
// program was to write).
bool IsNonEmptyFile(const std::string& utf8Path);

}  // namespace platform
