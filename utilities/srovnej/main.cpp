// srovnej [directory] <lesson>: aligns the typist records of a class.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/line_output.h"
#include "utilities/srovnej/class_alignment.h"

int main(int argc, char** argv) {
  platform::IgnoreClosedPipe();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::Cp(argv[i]));
  platform::LineOutput out(stdout);
  return platform::RunLineProgram(out, [&] { return srovnej::Run(args, stdin, out); });
}
