/*
 * Runs a program as a child process and gathers what it printed and how it ended, with helpers
 * that prepare and inspect the files it works on. Both runners follow one path: build argv, fork,
 * wire up the child's descriptors, change directory and exec, then read in the parent until the
 * output ends, and only then wait for the child and decode its status. Setup failures in the
 * parent throw, while failures in the child become exit codes from 125 to 127. The directory, lock
 * and immutable-flag objects undo their effect in their destructors, so their scope must span the
 * run they are meant to influence.
 */
#include "tests/utilities/program_runner.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace utilities_test {

TempDir::TempDir() {
  std::string pattern = std::filesystem::temp_directory_path().string() + "/vx_utils_XXXXXX";
  // mkdtemp replaces the six X characters in place, so the pattern must be a writable buffer and
  // holds the real directory name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of the destructor, which
  // would end the test process.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  // lstat looks at the name itself, so a symlink whose target is gone still counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

void MakeDir(const std::string& path) {
  if (mkdir(path.c_str(), 0777) != 0) throw std::runtime_error("cannot make " + path);
}

std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

namespace {

// The pointers borrow the strings' own buffers, so program and args must outlive the vector. The
// closing null is what tells execv where the arguments end.
std::vector<char*> Argv(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Only the matching field is set: exit code 4 gives exitCode 4 and signal 0, while a SIGKILL
// leaves exitCode at -1 and sets signal to 9.
void Decode(int status, RunResult& result) {
  if (WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

// The chdir comes first, so a relative program path is resolved against cwd. _exit skips the exit
// handlers and stream buffers copied from the test process by fork.
[[noreturn]] void ExecIn(const std::string& cwd, std::vector<char*>& argv) {
  if (chdir(cwd.c_str()) != 0) _exit(126);
  execv(argv[0], argv.data());
  _exit(127);
}

}  // namespace

RunResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd, const RunOptions& options) {
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) throw std::runtime_error("pipe failed");
  std::vector<char*> argv = Argv(program, args);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must drop its copy of in[1] too, or its own stdin would never reach end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (options.fileSizeLimit >= 0) {
      // A write beyond the limit fails with EFBIG instead of a signal.
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                         static_cast<rlim_t>(options.fileSizeLimit)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    ExecIn(cwd, argv);
  }
  // While the parent kept out[1] or err[1] open, its reads could never see end of file and the
  // loop below would not finish.
  close(in[0]);
  close(out[1]);
  close(err[1]);

  RunResult result;
  size_t written = 0;
  int toChild = in[1];
  if (options.input.empty()) {
    close(toChild);
    toChild = -1;
  }
  // Writing through SIGPIPE: the child may end without reading its input.
  struct sigaction ignore {}, previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  int openStreams = 2;
  bool seen = false;
  while (openStreams > 0 || toChild >= 0) {
    // Finished streams hold -1, which poll skips, so the array keeps its fixed positions. Output
    // and input are served in one loop because a child blocked on a full output pipe would stop
    // reading its input.
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {toChild, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buf, static_cast<size_t>(n));
        // The search covers all text gathered so far, so a marker split between two reads is still
        // found. The callback runs in this loop, and nothing is read until it returns.
        if (options.then && !seen &&
            (result.out.find(options.whenShown) != std::string::npos ||
             result.err.find(options.whenShown) != std::string::npos)) {
          seen = true;
          options.then();
        }
      } else {
        close(fds[i].fd);
        (i == 0 ? out[0] : err[0]) = -1;
        --openStreams;
      }
    }
    if (toChild >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t n = write(toChild, options.input.data() + written, options.input.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
      // A failed write, such as EPIPE from a child that has stopped reading, ends the input
      // quietly; the run goes on and collects the remaining output.
      if (n <= 0 || written == options.input.size()) {
        close(toChild);
        toChild = -1;
      }
    }
  }
  sigaction(SIGPIPE, &previous, nullptr);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  Decode(status, result);
  return result;
}

RunResult RunOnTerminal(const std::string& program, const std::vector<std::string>& args,
                        const std::string& cwd, const std::string& typedAhead,
                        const std::string& waitFor, const std::string& answer) {
  int master = -1, slave = -1;
  winsize size{25, 80, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
  // Typed before the program runs: it waits in the terminal's input queue.
  if (!typedAhead.empty() &&
      write(master, typedAhead.data(), typedAhead.size()) != static_cast<ssize_t>(typedAhead.size()))
    throw std::runtime_error("cannot type ahead");
  std::vector<char*> argv = Argv(program, args);
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    close(master);
    // login_tty starts a new session, makes the slave its controlling terminal and puts it on
    // descriptors 0, 1 and 2.
    if (login_tty(slave) != 0) _exit(125);
    ExecIn(cwd, argv);
  }
  close(slave);

  RunResult result;
  // With both strings empty there is nothing to send. An empty waitFor with a real answer matches
  // at position 0, so the answer goes out after the first output.
  bool answered = waitFor.empty() && answer.empty();
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    // The program's own pace; a hung program fails the test after 20 s.
    const int ready = poll(&fd, 1, 20000);
    if (ready < 0 && errno == EINTR) continue;
    // The limit applies to each wait for output, not to the whole run. The killed child is still
    // reaped below, and its result shows signal 9.
    if (ready <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    char buf[4096];
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // EIO once the program has closed the terminal
    result.out.append(buf, static_cast<size_t>(n));
    if (!answered && result.out.find(waitFor) != std::string::npos) {
      answered = true;
      if (write(master, answer.data(), answer.size()) != static_cast<ssize_t>(answer.size()))
        throw std::runtime_error("cannot answer");
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  termios modes{};
  // The modes are read through the master after the child has ended, so they show what the program
  // left behind.
  result.terminalInLineMode = tcgetattr(master, &modes) == 0 && (modes.c_lflag & ICANON) != 0 &&
                              (modes.c_lflag & ECHO) != 0;
  close(master);
  Decode(status, result);
  return result;
}

}  // namespace utilities_test

#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>

namespace utilities_test {

HeldFile::HeldFile(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
  // A zero l_len with a zero l_start covers the file from its start to any future end.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  // An open file description lock belongs to this open, not to the process, so it conflicts with
  // locks taken through other opens. SETLK fails at once instead of waiting.
  if (fd_ < 0 || fcntl(fd_, F_OFD_SETLK, &whole) != 0) throw std::runtime_error("cannot hold " + path);
}

HeldFile::~HeldFile() { close(fd_); }

namespace {
bool SetImmutable(const std::string& path, bool on) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // The current flags are read first so that only the immutable bit changes and the file's other
    // attributes survive.
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}
}  // namespace

ImmutableFile::ImmutableFile(const std::string& path) : path_(path), ok_(SetImmutable(path, true)) {}

ImmutableFile::~ImmutableFile() {
  // The flag is cleared only if this object managed to set it. A file left immutable could not be
  // deleted with its directory, so this object must be destroyed before the TempDir holding the
  // file.
  if (ok_) SetImmutable(path_, false);
}

}  // namespace utilities_test
