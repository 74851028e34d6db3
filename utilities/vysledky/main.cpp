// vysledky [directory]: the class results as CSV on stdout.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/line_output.h"
#include "utilities/vysledky/class_results.h"

int main(int argc, char** argv) {
  platform::IgnoreClosedPipe();
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::Cp(argv[i]));
  platform::LineOutput messages(stderr);
  return platform::RunLineProgram(messages, [&] { return vysledky::Run(args, stdout, stderr); });
}
