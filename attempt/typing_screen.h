// The typing screen: the model and typed rows, the keyboard picture whose
// keys light up, the status strip and the gauges on the right. These are
// drawing operations only; the typing engine decides when to call them.
//
// Every operation writes at absolute positions with the whole screen as
// the window, leaves the text background at LGR and the text colour at the
// last colour it used. Single characters (marks, typed keys) go straight
// into their cell, so a control code among them is shown, never obeyed.
#pragma once
#include <cstdint>
#include <string_view>

#include "course_data/char_table.h"
#include "platform/platform.h"
#include "screen_kit/colours.h"

namespace attempt {

using kit::BLK;
using kit::DGR;
using kit::LGR;
using kit::LRD;
using kit::RED;
using kit::WHT;

// Codes the program's font draws as its own symbols.
inline constexpr uint8_t kSpaceMark = 1;       // a visible space
inline constexpr uint8_t kEnterMark = 2;
inline constexpr uint8_t kBackspaceMark = 3;
inline constexpr uint8_t kLimitExceeded = 12;
inline constexpr uint8_t kArrowLeft = 17;      // with 0xC4 (and 0xD9) the Backspace and Enter keys

// The 25 rows of the screen and its eight frames; the built-in keyboard
// fills rows 8..18.
void DrawTypingScreen(platform::Platform& p);
// Replaces the built-in keyboard drawing by the keyboard file's picture
// (line i on row 7 + i from column 6); nothing when it has none.
void DrawKeyboardPicture(platform::Platform& p, const course_data::KeyboardDefinition& keyboard);

// The line to copy on row 3 (with the Enter key after it when wanted);
// clears the typed row 5.
void ShowModelLine(platform::Platform& p, std::string_view text, bool enterMark);
// The character at text position 1.. of the model row, lit or plain.
void HighlightModelChar(platform::Platform& p, int position, uint8_t ch);
void UnhighlightModelChar(platform::Platform& p, int position, uint8_t ch);

// The keys of a character lit (WHT) or restored (DGR) on the keyboard.
void DrawMarks(platform::Platform& p, const course_data::CharTable& table, uint8_t code, int colour);
// The four space-bar cells blank again (a space's marks fill them).
void BlankSpaceBar(platform::Platform& p);
// The finger row with the fingers of a character lit; the space lights
// the thumbs.
void ShowFingers(platform::Platform& p, const course_data::CharTable& table, uint8_t code);
void ShowAsciiCode(platform::Platform& p, int code);

// The line end: the Enter key after the model text and on the keyboard,
// code 13 in the ASCII box, the right little finger.
void ShowEnterPrompt(platform::Platform& p, const course_data::KeyboardDefinition& keyboard,
                     int lineLength);
void HideEnterKey(platform::Platform& p, const course_data::KeyboardDefinition& keyboard);
// RED while a correction is awaited, DGR to restore.
void ShowBackspaceKey(platform::Platform& p, const course_data::KeyboardDefinition& keyboard,
                      int colour);

// How a key shows on the typed row: a correct first key as it was typed;
// every rewrite (wrong key, correction, a character typed too slowly)
// marked, so that space, Backspace and Enter stay visible.
enum class TypedForm { AsTyped, Marked };
uint8_t MarkedKey(uint8_t key);
void ShowTyped(platform::Platform& p, int position, uint8_t key, int colour,
               TypedForm form = TypedForm::Marked);

// Status fields written at the start of an attempt.
void ShowTypist(platform::Platform& p, std::string_view name);
void ShowLessonTitle(platform::Platform& p, std::string_view title);
void ShowErrorLimit(platform::Platform& p, double maxErrorPct);
void ShowSpeedLimit(platform::Platform& p, int minSpeed);
void ShowVariationLimit(platform::Platform& p, double maxVariation);

// Status fields written as the attempt goes on.
void ShowKeystrokesLeft(platform::Platform& p, int32_t keystrokesLeft);
// " = " and the minutes the rest takes at speed (keystrokes per minute);
// only " = " while the speed is 0.
void ShowMinutesLeft(platform::Platform& p, int32_t keystrokesLeft, int speed);
void ShowErrorPct(platform::Platform& p, int32_t attemptErrors, int32_t attemptKeystrokes,
                  double maxErrorPct);
void ShowSpeed(platform::Platform& p, int32_t attemptKeystrokes, int32_t attemptTimeMs, int minSpeed);
// The variation as the gauge keeps it from then on: at most 0.99.
double CappedVariation(double variation);
// The variation in per cent, capped at 99; its colour goes by the value
// before the cap.
void ShowVariation(platform::Platform& p, double variation, double maxVariation);
// The keystrokes per minute still needed, or the limit-exceeded symbol
// once the time is used up.
void ShowPace(platform::Platform& p, int32_t paceSpeed, bool timeUsedUp);
void ShowErrorsLeft(platform::Platform& p, int allowedErrors, int32_t attemptErrors);

// Keystrokes per minute over a time in ms (0 counts as 1 ms).
double KeystrokesPerMinute(double keystrokes, int32_t timeMs);
// Speed bar level 0..4 of a speed against minSpeed.
int SpeedBarLevel(double speed, int minSpeed);
// The overall bar (the whole attempt, DGR) and the recent one (the last
// five keystroke times, summed in recentTimeMs, WHT).
void ShowSpeedBars(platform::Platform& p, int32_t attemptKeystrokes, int32_t attemptTimeMs,
                   int32_t recentTimeMs, int minSpeed);

}  // namespace attempt
