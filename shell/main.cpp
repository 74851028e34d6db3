// tutor: the typing course in the terminal.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/terminal/terminal.h"
#include "shell/class_setup.h"
#include "shell/main_loop.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == shell::kClassSetupSwitch) {
    const std::string courseDir = shell::InstalledCourseDir(VX_SHARE_FROM_BIN, VX_SOURCE_DATA_DIR);
    return *shell::RunClassSetup(std::vector<std::string>(argv + 1, argv + argc), courseDir, stdout, stderr);
  }
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::Cp(argv[i]));
  if (const std::optional<std::string> answer = shell::CommandLineAnswer(args)) {
    std::fputs(answer->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  return platform::RunInTerminal([&args](platform::Platform& p) { return shell::TutorProgram(p, args); });
}
