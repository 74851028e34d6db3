// Running the built utilities as a user would, in real directories.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace utilities_test {

// A fresh directory under the system's temporary one, removed afterwards.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool Exists(const std::string& path);
void MakeDir(const std::string& path);
// The names in a directory, sorted ("." and ".." left out).
std::vector<std::string> ListDir(const std::string& path);

struct RunOptions {
  std::string input;          // all of stdin; closed after it
  long fileSizeLimit = -1;    // bytes a written file may hold (-1: none)
  // Run once, as soon as stdout or stderr holds whenShown (another
  // workstation lets go of a file, say).
  std::string whenShown;
  std::function<void()> then;
};

struct RunResult {
  int exitCode = -1;          // -1 when the program was killed by a signal
  int signal = 0;
  std::string out, err;
  // RunOnTerminal: the terminal edits lines and echoes them when the program
  // has ended, as a shell expects it.
  bool terminalInLineMode = false;
};

// Starts program with args in directory cwd, stdin and stdout pipes.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd, const RunOptions& options = {});

// Starts program on a pseudo terminal (stdin, stdout and stderr), typing
// typedAhead before it starts and answer once its output holds waitFor.
// Returns everything the terminal showed.
RunResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                        const std::string& cwd, const std::string& typedAhead,
                        const std::string& waitFor, const std::string& answer);

}  // namespace utilities_test

namespace utilities_test {

// Holds a file the way another workstation's program holds it open for
// writing: an exclusive share lock, for as long as this object lives.
class HeldFile {
 public:
  explicit HeldFile(const std::string& path);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

 private:
  int fd_;
};

// Makes a file immutable (no rename over it, no erase) while this object
// lives. ok() is false where the file system or the user cannot do that.
class ImmutableFile {
 public:
  explicit ImmutableFile(const std::string& path);
  ~ImmutableFile();
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;
  bool ok() const { return ok_; }

 private:
  std::string path_;
  bool ok_ = false;
};

}  // namespace utilities_test
