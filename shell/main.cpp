// tutor: the typing course in the terminal.
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/terminal/terminal.h"
#include "shell/main_loop.h"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::Cp(argv[i]));
  return platform::RunInTerminal([&args](platform::Platform& p) { return shell::TutorProgram(p, args); });
}
