// The question whether to end the course, opened by Esc at the login's
// slot prompt and at the menu.
#pragma once
#include <array>
#include <string_view>

#include "platform/platform.h"

namespace shell {

// The twelve two-line questions (UTF-8), one chosen at random each time.
inline constexpr int kQuitMessageCount = 12;
const std::array<std::array<std::string_view, 2>, kQuitMessageCount>& QuitMessages();

// Shows a question in a box over rows 11-14. Enter, A, Y, Z or
// Ctrl+Backspace end the program normally; Esc or N put back the cells
// under the box exactly, leave the cursor at (48,22) of the whole screen
// and return.
void QuitDialog(platform::Platform& p);

}  // namespace shell
