// The frame and status line shared by the main screen and the menu, and
// the main screen that follows a login.
#pragma once

#include "platform/platform.h"

namespace shell {

struct Tutor;

// Clears the screen and draws the frame with the three status boxes.
void DrawStatusFrame(platform::Platform& p);
// The typist's name, the course-end estimate and the lessons passed,
// counted afresh from the record.
void ShowStatusLine(Tutor& t);

// The main screen: status frame, chart box, axes, the error scale and
// the legend.
void DrawMainScreen(platform::Platform& p);

// DrawMainScreen, the progress chart and the status line: the main loop's
// step after a login.
void ShowMainScreen(Tutor& t);

}  // namespace shell
