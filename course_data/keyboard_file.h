// The keyboard definition file named on line 6 of "Setup.VX2".
//
// Layout (CP852 text): line 1 free text; then the keyboard picture, every
// line up to the first one that begins with "{" (the first 11 kept, each
// cut to 62 characters); that "{" line is a comment; then one record per
// line of 16 whole numbers: a character code and bytes 1..15 of its
// CharInfo. Each number counts by its low 8 bits; a code below 32 is
// passed over as a single number. The picture draws Enter as 0x11 0xC4
// 0xD9 and Backspace as 0x11 0xC4 not followed by 0xD9; where they stand
// becomes enterKeyPos and backspaceKeyPos.
#pragma once
#include <string_view>

#include "course_data/char_table.h"
#include "platform/dos_text_file.h"

namespace course_data {

// Continues the configuration file that ReadConfiguration left open at
// line 5: skips line 5, takes line 6 as the keyboard file name and closes
// setupFile (the caller then drops its handle). Fills keyboard from the
// built-in table and the file dataDir + name, else the name in the current
// directory; when neither opens, the built-in table, picture and key
// positions stay, and so they do (with outsideRefused) when the file lies
// outside both directories. A record value that is not a number ends through
// RunError 106.
void ReadKeyboard(platform::dos::TextFile& setupFile, std::string_view dataDir,
                  KeyboardDefinition& keyboard);

// The same for a keyboard file already named (its two places tried in
// turn); used by ReadKeyboard and by tools that check a keyboard file.
void LoadKeyboardFile(std::string_view dataDir, std::string_view name,
                      KeyboardDefinition& keyboard);

}  // namespace course_data
