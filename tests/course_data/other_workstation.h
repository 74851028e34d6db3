// A second process that rebuilds the index file meanwhile, as another
// workstation on the same shared directory would: from Start until Finish
// it is inside the replace of the file, holding the old file's lock.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "platform/dos_errors.h"
#include "platform/dos_whole_file.h"

class OtherWorkstation {
 public:
  // Starts replacing path with content (over an empty old file when there
  // is none) and returns once the file is held.
  void Start(const std::string& path, const std::string& content) {
    ASSERT_EQ(pipe(ready_), 0);
    ASSERT_EQ(pipe(go_), 0);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      close(ready_[0]);
      close(go_[1]);
      namespace dos = platform::dos;
      const int made = dos::TryCreateFileContent(path, "other$$$.$$$", "");
      if (made != 0 && made != dos::kFileExists) _exit(1);
      bool stalled = false;
      const int code = dos::TryChangeFileContent(path, "other$$$.$$$", SIZE_MAX, [&](const std::string&) {
        char c = 0;
        if (write(ready_[1], "r", 1) != 1 || read(go_[0], &c, 1) != 1) stalled = true;
        return content;
      });
      _exit(code != 0 ? 1 : stalled ? 2 : 0);
    }
    close(ready_[1]);
    close(go_[0]);
    char c = 0;
    ASSERT_EQ(read(ready_[0], &c, 1), 1);
  }
  // Lets it finish the replace, and waits until it has.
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
