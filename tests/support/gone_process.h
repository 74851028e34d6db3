// The number of a process that has ended and been reaped, as a killed run
// leaves in the names of its temporary files.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

inline pid_t GoneProcessId() {
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  EXPECT_EQ(waitpid(gone, nullptr, 0), gone);
  return gone;
}
