// Runs a check as an unprivileged user: where the tests run as root, root
// may read and write anything, so permission faults show only as another
// user.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

// Runs f in a child process, as user and group 65534 when this process is
// root; returns its exit code, -1 when it died of a signal, and
// kCannotRunUnprivileged when the user could not be changed.
inline constexpr int kCannotRunUnprivileged = 254;
inline int AsUnprivileged(const std::function<int()>& f) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(kCannotRunUnprivileged);
    _exit(f());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
