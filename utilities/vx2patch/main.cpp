// vx2patch: repairs the typist records here and in every stable.
#include <csignal>
#include <cstdio>

#include "platform/line_output.h"
#include "utilities/vx2patch/record_repair.h"

int main() {
  // A reader that goes away must not stop the run between two records.
  std::signal(SIGPIPE, SIG_IGN);
  platform::LineOutput out(stdout);
  return platform::RunLineProgram(out, [&] { return vx2patch::Run(out); });
}
