// Another program holding a file: a child process runs an open, reports
// its result through a pipe and keeps the file open until released.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

class OtherProcess {
 public:
  // open returns the DOS error number of the open it performs; whatever it
  // opened stays open until Release (it is never closed in the child).
  explicit OtherProcess(const std::function<int()>& open) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) {
      ADD_FAILURE() << "pipe";
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      const char code = static_cast<char>(open());
      char c;
      if (write(ready[1], &code, 1) != 1 || read(release[0], &c, 1) < 0) _exit(2);
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    releaseFd_ = release[1];
    char code = -1;
    if (pid_ < 0 || read(ready[0], &code, 1) != 1) ADD_FAILURE() << "child did not report";
    close(ready[0]);
    openCode_ = code;
  }
  ~OtherProcess() { Release(); }
  OtherProcess(const OtherProcess&) = delete;
  OtherProcess& operator=(const OtherProcess&) = delete;

  int openCode() const { return openCode_; }

  // Ends the child, which closes its files; returns when it has gone.
  void Release() {
    if (pid_ <= 0) return;
    close(releaseFd_);  // the child's read returns at end of file
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int releaseFd_ = -1;
  int openCode_ = -1;
};
