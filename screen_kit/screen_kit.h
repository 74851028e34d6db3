// The shared screen operations: frames, pictures, key waits, the error
// sound and the one-line editor. Every key wait treats code 127
// (Ctrl+Backspace) as the user's request to end the program.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/keys.h"
#include "platform/platform.h"
#include "screen_kit/colours.h"

namespace kit {

using platform::key::kCtrlBackspace;

// Text at a column and row of the current window, in the current colour;
// the cursor stands after it. The variants set the colour first and keep
// it: the foreground alone, or the whole attribute.
void WriteAt(platform::TextScreen& s, int col, int row, std::string_view cp852);
void WriteColouredAt(platform::TextScreen& s, int col, int row, int colour, std::string_view cp852);
void WriteAttrAt(platform::TextScreen& s, int col, int row, uint8_t attr, std::string_view cp852);
// WriteAt at a screen position: the window is the full screen first.
void WriteOnScreenAt(platform::TextScreen& s, int col, int row, std::string_view cp852);

// Single-line frame in a light (top and left) and a dark (bottom and
// right) colour; positions relative to the current window, which then
// becomes the frame's interior. The interior is not cleared.
void DrawFrame(platform::Platform& p, int left, int top, int right, int bottom, int light, int dark);

struct FrameColours {
  int light, dark;
};
inline constexpr FrameColours kRaised{WHT, DGR}, kSunken{DGR, WHT};

// DrawFrame at screen positions: the window is the full screen first and
// the frame's interior after, for the text that follows.
void OpenBox(platform::Platform& p, int left, int top, int right, int bottom, FrameColours colours);
// OpenBox with a title from the interior's first cell, in black, which
// stays the colour for what follows.
void OpenTitledBox(platform::Platform& p, int left, int top, int right, int bottom, FrameColours colours,
                   std::string_view cp852Title);
// DrawFrame in the current window; fill, when given, writes in the
// interior, and the window is the full screen after.
void DrawBox(platform::Platform& p, int left, int top, int right, int bottom, FrameColours colours,
             const std::function<void(platform::TextScreen&)>& fill = {});

// Decodes a crunched picture onto the screen from the top-left cell.
// Cells beyond the screen and a code cut short at the end are dropped.
void Uncrunch(platform::Platform& p, const uint8_t* bytes, size_t length);

// Copies a raw 4000-byte screen image unchanged to the screen.
void ShowRawScreen(platform::Platform& p, const uint8_t* image4000);

// A blank and a backspace at (1,1) in colour 7: the cursor rests in the
// top-left corner of the window.
void ParkCursor(platform::Platform& p);

// Waits for a key, drops everything typed, restores the full-screen
// window and clears the screen.
void WaitKey(platform::Platform& p);
// As WaitKey, but gives up after tenths × 100 ms; 0 returns at once.
void PauseOrKey(platform::Platform& p, uint8_t tenths);
// Drops the keys already typed and returns the next one (an extended key
// returns its leading zero).
uint8_t ReadKeyChecked(platform::Platform& p);

void ErrorSound(platform::Platform& p);

// Puts the 176 picture glyphs at codes 80-255 of character block 3, which
// foreground colours 0-7 show.
void LoadPictureFont(platform::Platform& p);

// Edits text in place in a field of width cells from the cursor position;
// maxLength 0 means 255. Enter keeps the edit, Esc drops it and sets
// escaped.
void EditField(platform::Platform& p, std::string& text, uint8_t width, uint8_t maxLength, bool& escaped);

// A field of a command line: where its first cell stands on the screen,
// how many cells it shows and how many characters it takes.
struct FieldPlace {
  int col, row;
  uint8_t width, maxLength;
};
// Edits a field that starts empty, in black on light grey, with the full
// screen as the window; nothing when Esc left it.
std::optional<std::string> AskInField(platform::Platform& p, const FieldPlace& field);
// The text cut or padded with blanks to the field's width, in attr, at
// the field's place in the current window.
void ShowInField(platform::TextScreen& s, const FieldPlace& field, uint8_t attr, std::string_view text);

}  // namespace kit
