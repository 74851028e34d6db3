// A second process that builds the index file meanwhile: it holds the file
// open for writing from Start until Finish, as another workstation on the
// same shared directory would.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/dos_text_file.h"

class OtherWorkstation {
 public:
  // Starts writing content into path and returns once the file is held.
  void Start(const std::string& path, const std::string& content) {
    ASSERT_EQ(pipe(ready_), 0);
    ASSERT_EQ(pipe(go_), 0);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      close(ready_[0]);
      close(go_[1]);
      char c = 0;
      platform::dos::TextFile file(path);
      if (file.TryRewrite() != 0) _exit(1);
      const size_t half = content.size() / 2;
      file.Write(content.substr(0, half));
      if (write(ready_[1], "r", 1) != 1 || read(go_[0], &c, 1) != 1) _exit(2);
      file.Write(content.substr(half));
      file.Close();
      _exit(0);
    }
    close(ready_[1]);
    close(go_[0]);
    char c = 0;
    ASSERT_EQ(read(ready_[0], &c, 1), 1);
  }
  // Lets it write the rest and close the file, and waits until it has.
  void Finish() {
    if (child_ <= 0) return;
    ASSERT_EQ(write(go_[1], "g", 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child_, &status, 0), child_);
    child_ = -1;
    close(ready_[0]);
    close(go_[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  ~OtherWorkstation() { Finish(); }

 private:
  int ready_[2] = {-1, -1}, go_[2] = {-1, -1};
  pid_t child_ = -1;
};
