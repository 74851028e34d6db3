// The main menu: its screen, the actions open at the moment and the
// confirmed command letter.
#pragma once
#include "platform/platform.h"

namespace shell {

struct Tutor;

// The static menu screen: status frame, the nine plain items, the fields,
// the prompt and confirmation boxes, the own-text and analyser boxes.
void DrawMenuScreen(platform::Platform& p);

// Marks the actions open now (the analyser, the recommended lesson, the
// weak-spot file, which it erases when empty, the next lesson's title),
// then reads keys until a command is confirmed with "A"; sets
// t.lessonKind to O, S, D, T, R, M, K, V, P, Z, C or ?. Esc opens the quit
// dialog, Ctrl+T and Ctrl+N list the own texts, Ctrl+K removes the
// leftovers file, Ctrl+Backspace ends the program.
void ReadMenuCommand(Tutor& t);

// DrawMenuScreen and the status line: the main loop's menu step.
void ShowMenu(Tutor& t);

}  // namespace shell
