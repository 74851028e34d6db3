// The main loop of the course, its dispatch table and the normal end.
#pragma once
#include <string>
#include <vector>

#include "shell/tutor.h"

namespace shell {

void MainLoop(Tutor& t);
// Carries out the command in lessonKind; an unknown letter does nothing.
void Dispatch(Tutor& t);
[[noreturn]] void NormalEnd(Tutor& t);

// Start-up, main loop and normal end; ends by throwing ProgramExit.
int RunTutor(Tutor& t, const std::vector<std::string>& args);
// The program on a platform: a fresh context with every subsystem.
int TutorProgram(platform::Platform& p, const std::vector<std::string>& args);

}  // namespace shell
