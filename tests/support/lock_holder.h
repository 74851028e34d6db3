// Another process that holds a file open for reading (the shared lock a
// reader on another workstation takes) from Hold until Release.
#pragma once
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/dos_text_file.h"

class LockHolder {
 public:
  LockHolder() = default;
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  ~LockHolder() { Release(); }

  // Returns once the other process has the file open.
  void Hold(const std::string& dosPath) {
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      close(ready[0]);
      close(go[1]);
      platform::dos::TextFile file(dosPath);
      if (file.TryReset() != 0) _exit(1);
      char c = 0;
      if (write(ready[1], "r", 1) != 1) _exit(2);
      (void)!read(go[0], &c, 1);  // the test's end also closes it
      _exit(0);
    }
    close(ready[1]);
    close(go[0]);
    go_ = go[1];
    char c = 0;
    const bool held = read(ready[0], &c, 1) == 1;
    close(ready[0]);
    ASSERT_TRUE(held) << "the other process could not open " << dosPath;
  }

  // Closes the file and waits until the other process has ended.
  void Release() {
    if (child_ <= 0) return;
    close(go_);
    int status = 0;
    waitpid(child_, &status, 0);
    child_ = -1;
  }

  bool Holding() const { return child_ > 0; }

 private:
  pid_t child_ = -1;
  int go_ = -1;
};
