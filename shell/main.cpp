// tutor: the typing course in the terminal.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/cp852.h"
#include "platform/terminal/terminal.h"
#include "shell/class_setup.h"
#include "shell/main_loop.h"
#include "shell/password_reset.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == shell::kClassSetupSwitch) {
    const std::string courseDir = shell::InstalledCourseDir(VX_SHARE_FROM_BIN);
    return *shell::RunClassSetup(std::vector<std::string>(argv + 1, argv + argc), courseDir, stdout, stderr);
  }
  std::vector<std::string> given(argv + 1, argv + argc);
  if (const std::optional<int> code = shell::RunPasswordReset(given, stdout, stderr)) return *code;
  platform::TerminalOptions options;
  if (const std::optional<std::string> error =
          shell::TakeSoundOptions(given, options.sound, std::getenv("VX_ZVUK"), std::getenv("VX_HLASITOST"))) {
    std::fputs(error->c_str(), stderr);
    return 1;
  }
  std::vector<std::string> args;
  // The environment's layout comes first, so that an option overrides it.
  if (const char* layout = std::getenv(shell::kLayoutVariable); layout && *layout)
    args.push_back(std::string(shell::kLayoutOption) + "=" + platform::Cp(layout));
  for (const std::string& arg : given) args.push_back(platform::Cp(arg));
  if (const std::optional<std::string> answer = shell::CommandLineAnswer(args)) {
    std::fputs(answer->c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (const std::optional<std::string> problem = shell::CommandLineProblem(args)) {
    std::fputs(problem->c_str(), stderr);
    return 1;
  }
  return platform::RunInTerminal([&args](platform::Platform& p) { return shell::TutorProgram(p, args); }, options);
}
