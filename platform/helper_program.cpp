#include "platform/helper_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/errors.h"
#include "platform/unique_fd.h"

extern char** environ;

namespace platform {

namespace {

bool Executable(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::string FindHelperProgram(const char* setting, const std::vector<std::string>& names) {
  if (const char* chosen = std::getenv(setting); chosen && Executable(chosen)) return chosen;
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin:/bin";
  for (const std::string& name : names) {
    for (size_t from = 0; from <= dirs.size();) {
      size_t end = dirs.find(':', from);
      if (end == std::string::npos) end = dirs.size();
      const std::string dir = dirs.substr(from, end - from);
      if (!dir.empty() && Executable(dir + "/" + name)) return dir + "/" + name;
      from = end + 1;
    }
  }
  return {};
}

int RunHelperProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int started = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool RunsAsRoot() { return geteuid() == 0; }

PrivateTempDir::PrivateTempDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vortaxa.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw RunError(5, "Make temporary directory");
  path_ = pattern;
}

PrivateTempDir::~PrivateTempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string PrivateTempDir::WriteFile(const std::string& name, const std::string& bytes) const {
  const std::string path = path_ + "/" + name;
  UniqueFd fd(open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (!fd.IsOpen()) throw RunError(5, "Rewrite " + name);
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd.Get(), bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw RunError(101, "Write " + name);
    done += static_cast<size_t>(n);
  }
  if (fd.Close() != 0) throw RunError(101, "Close " + name);
  return path;
}

std::string AbsolutePath(const std::string& utf8Path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(utf8Path, error);
  return error ? utf8Path : absolute.string();
}

std::string CurrentDirectory() {
  std::error_code error;
  return std::filesystem::current_path(error).string();
}

bool IsNonEmptyFile(const std::string& utf8Path) {
  struct stat st {};
  return lstat(utf8Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

}  // namespace platform
