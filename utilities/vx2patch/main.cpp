// vx2patch: repairs the typist records here and in every stable.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/line_output.h"
#include "utilities/vx2patch/record_repair.h"

int main(int argc, char** argv) {
  platform::IgnoreClosedPipe();
  platform::LineOutput out(stdout);
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::Cp(argv[i]));
  return platform::RunLineProgram(out, [&] { return vx2patch::Run(args, out); });
}
